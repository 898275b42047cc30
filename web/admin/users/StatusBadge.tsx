import type { AccountStatus } from '../../core/contract/users';
import { Badge, Tooltip, TooltipContent, TooltipTrigger } from '../../core/ui';
import { STATUS_LOOK, type StatusTone } from './kinds';

const VARIANT = {
  warning: 'warning',
  neutral: 'secondary',
  info: 'default',
  success: 'success',
  destructive: 'destructive',
} as const satisfies Record<StatusTone, string>;

/** The account state with what it means on hover or focus. */
export function StatusBadge({ status }: { status: AccountStatus }) {
  const look = STATUS_LOOK[status];
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <span tabIndex={0} className="inline-flex rounded-md">
          <Badge variant={VARIANT[look.tone]} data-tone={look.tone}>
            {look.label}
          </Badge>
        </span>
      </TooltipTrigger>
      <TooltipContent>{look.tip}</TooltipContent>
    </Tooltip>
  );
}
