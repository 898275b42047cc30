import { Badge, Tooltip, TooltipContent, TooltipTrigger } from '../../core/ui';
import type { TestStatus } from './api';
import { TEST_STATUS_LABELS, TEST_STATUS_TIPS } from './labels';

export function TestStatusBadge({ status }: { status: TestStatus }) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Badge variant={status === 'published' ? 'success' : 'secondary'} tabIndex={0}>
          {TEST_STATUS_LABELS[status]}
        </Badge>
      </TooltipTrigger>
      <TooltipContent>{TEST_STATUS_TIPS[status]}</TooltipContent>
    </Tooltip>
  );
}
