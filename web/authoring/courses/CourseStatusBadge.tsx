import type { CourseStatus } from '../../core/contract/courses';
import { Badge, Tooltip, TooltipContent, TooltipTrigger } from '../../core/ui';
import { COURSE_STATUS_LABELS, COURSE_STATUS_TIPS, COURSE_STATUS_TONES } from './rules';

export function CourseStatusBadge({ status }: { status: CourseStatus }) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Badge variant={COURSE_STATUS_TONES[status]} tabIndex={0} data-course-status={status}>
          {COURSE_STATUS_LABELS[status]}
        </Badge>
      </TooltipTrigger>
      <TooltipContent>{COURSE_STATUS_TIPS[status]}</TooltipContent>
    </Tooltip>
  );
}
