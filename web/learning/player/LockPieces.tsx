import { Check, Lock, X } from 'lucide-react';
import { Button, cn } from '../../core/ui';
import { lockText, requirementChip } from '../model/locks';
import type { LockReason, LockRequirement } from '../model/types';

const TONE = {
  met: 'border-success/30 bg-success/10 text-success',
  fail: 'border-destructive/30 bg-destructive/10 text-destructive',
  todo: 'border-border bg-muted text-muted-foreground',
} as const;

export function RequirementChips({ requirements }: { requirements: LockRequirement[] }) {
  return (
    <ul aria-label="Yêu cầu hoàn thành" className="flex flex-wrap gap-2">
      {requirements.map((requirement, i) => {
        const chip = requirementChip(requirement);
        return (
          <li
            key={i}
            data-tone={chip.tone}
            className={cn(
              'inline-flex items-center gap-1 rounded-full border px-2.5 py-0.5 text-xs font-medium',
              TONE[chip.tone],
            )}
          >
            {chip.tone === 'met' && <Check className="size-3.5" aria-hidden="true" />}
            {chip.tone === 'fail' && <X className="size-3.5" aria-hidden="true" />}
            {chip.text}
          </li>
        );
      })}
    </ul>
  );
}

/** Closed content: what it is, why, and a way to what opens it. */
export function LockedPanel({
  name,
  status,
  reason,
  onGo,
  className,
}: {
  name?: string | null;
  status: string;
  reason: LockReason | null | undefined;
  onGo?: (reason: LockReason) => void;
  className?: string;
}) {
  const text = lockText(reason);
  return (
    <div
      className={cn(
        'flex flex-col items-center justify-center gap-3 rounded-xl border bg-muted/40 px-6 py-10 text-center',
        className,
      )}
    >
      <div className="flex size-12 items-center justify-center rounded-full bg-background text-muted-foreground shadow-sm">
        <Lock className="size-5" aria-hidden="true" />
      </div>
      <div className="flex max-w-md flex-col gap-1">
        <p className="font-semibold">{name || status}</p>
        <p className="text-sm text-muted-foreground">{name ? `${status}. ${text}` : text}</p>
      </div>
      {reason && onGo && (
        <Button variant="outline" size="sm" onClick={() => onGo(reason)}>
          Đi tới nội dung cần học
        </Button>
      )}
    </div>
  );
}
