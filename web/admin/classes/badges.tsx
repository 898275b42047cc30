import type { ClassContentType, ClassStatus } from '../../core/contract/classes';
import { Badge } from '../../core/ui';
import { CLASS_STATUS_LABELS, CONTENT_TYPE_LABELS } from './rules';

export function ClassStatusBadge({ status }: { status: ClassStatus }) {
  return (
    <Badge variant={status === 'published' ? 'success' : 'secondary'} data-class-status={status}>
      {CLASS_STATUS_LABELS[status]}
    </Badge>
  );
}

const CONTENT_TONES = {
  course: 'outline',
  chapter: 'secondary',
  lecture: 'default',
  test: 'warning',
} as const satisfies Record<ClassContentType, string>;

export function ContentTypeBadge({ type }: { type: ClassContentType }) {
  return (
    <Badge
      variant={CONTENT_TONES[type]}
      className={type === 'course' ? 'border-primary/40 text-primary' : undefined}
    >
      {CONTENT_TYPE_LABELS[type]}
    </Badge>
  );
}
