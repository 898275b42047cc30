import { Badge } from '../../core/ui';
import type { BadgeTone, ToneBadge as ToneBadgeRecord } from './format';

const VARIANT = {
  success: 'success',
  danger: 'destructive',
  warning: 'warning',
  info: 'default',
  neutral: 'secondary',
  outline: 'outline',
} as const satisfies Record<BadgeTone, string>;

export function ToneBadge({ badge, className }: { badge: ToneBadgeRecord; className?: string }) {
  return (
    <Badge variant={VARIANT[badge.tone]} data-tone={badge.tone} className={className}>
      {badge.label}
    </Badge>
  );
}
