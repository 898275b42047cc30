import { FileText, ListChecks, PlayCircle, type LucideProps } from 'lucide-react';
import { Badge } from '../../core/ui';
import { formatPrice } from '../model/format';
import type { BadgeTone, StateBadge } from '../model/grants';
import type { ItemKind } from '../model/types';

const VARIANT = {
  neutral: 'secondary',
  warning: 'warning',
  danger: 'destructive',
  success: 'success',
} as const satisfies Record<BadgeTone, string>;

export function AccessBadge({ badge, className }: { badge: StateBadge; className?: string }) {
  return (
    <Badge variant={VARIANT[badge.tone]} className={className}>
      {badge.label}
    </Badge>
  );
}

/** "Miễn phí" stands out as good news; a price is plain bold text. */
export function PriceBadge({ vnd }: { vnd: number | null | undefined }) {
  const text = formatPrice(vnd);
  if (text === 'Miễn phí') return <Badge variant="success">{text}</Badge>;
  return <span className="text-sm font-semibold">{text}</span>;
}

const KIND_ICON = { video: PlayCircle, document: FileText, quiz: ListChecks } as const;

export function ItemKindIcon({ kind, ...props }: { kind: ItemKind } & LucideProps) {
  const Icon = KIND_ICON[kind] ?? FileText;
  return <Icon aria-hidden="true" {...props} />;
}
