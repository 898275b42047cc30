import { Badge } from '../../core/ui';
import { QUESTION_STATUS_LABELS, type QuestionStatus } from '../model';

/**
 * "Nháp" neutral, "Đã xuất bản" success. The success text is a shade darker than the theme's
 * so the small label keeps its contrast on the tinted background.
 */
export function QuestionStatusBadge({ status }: { status: QuestionStatus }) {
  return status === 'published' ? (
    <Badge variant="success" className="text-emerald-800 dark:text-emerald-300">
      {QUESTION_STATUS_LABELS.published}
    </Badge>
  ) : (
    <Badge variant="secondary">{QUESTION_STATUS_LABELS.draft}</Badge>
  );
}
