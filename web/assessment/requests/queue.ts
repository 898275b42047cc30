// The one queue of learners' requests: three lists from the service folded into rows that share
// columns, labels and a search text.
import type {
  AnswerReviewRequest,
  ExamAttemptRequest,
  QuizAttemptRequest,
  QuizResolution,
} from '../../core/contract/requests';
import { formatDateTime, MISSING } from '../../core/dates';
import { foldForSearch } from '../../core/text/foldForSearch';
import { formatScoreValue, type BadgeTone } from '../model/format';

export type RequestKind = 'quiz' | 'attempt' | 'review';

interface RowBase {
  key: string;
  typeLabel: string;
  learner: string;
  title: string;
  subtitle: string | null;
  createdAt: string;
}

export type QueueRow =
  | (RowBase & { kind: 'quiz'; request: QuizAttemptRequest })
  | (RowBase & { kind: 'attempt'; request: ExamAttemptRequest })
  | (RowBase & { kind: 'review'; request: AnswerReviewRequest });

export interface StatusLook {
  label: string;
  tone: BadgeTone;
  tooltip?: string;
}

export const QUIZ_STATUS: Record<string, StatusLook> = {
  awaiting_owner: {
    label: 'Chờ duyệt',
    tone: 'warning',
    tooltip: 'Học viên đã dùng hết số lượt tự động, cần được cấp thêm.',
  },
  window_open: {
    label: 'Đang làm bài',
    tone: 'info',
    tooltip: 'Học viên đang trong 1 ngày làm bài.',
  },
  completed: {
    label: 'Đã hoàn thành',
    tone: 'success',
    tooltip: 'Học viên đã nộp bài trong thời gian cho phép.',
  },
  denied: {
    label: 'Từ chối',
    tone: 'danger',
    tooltip: 'Yêu cầu đã bị từ chối; học viên có thể gửi lại sau 1 ngày.',
  },
};

export const ATTEMPT_STATUS: Record<string, StatusLook> = {
  pending: {
    label: 'Chờ duyệt',
    tone: 'warning',
    tooltip: 'Học viên đã hết lượt làm bài và đang chờ được cấp thêm.',
  },
  approved: {
    label: 'Đã duyệt',
    tone: 'success',
    tooltip: 'Đã cấp thêm một lượt làm bài cho học viên.',
  },
  denied: { label: 'Từ chối', tone: 'danger', tooltip: 'Yêu cầu đã bị từ chối.' },
};

export const REVIEW_STATUS: Record<string, StatusLook> = {
  pending: { label: 'Chờ duyệt', tone: 'warning' },
  approved: { label: 'Đã duyệt', tone: 'success' },
  denied: { label: 'Từ chối', tone: 'danger' },
};

export const RESOLUTION_LABELS: Record<QuizResolution, string> = {
  extra_attempt: 'Đã cho thêm 1 lượt',
  marked_passed: 'Đã đánh dấu đạt',
  unlocked_next: 'Đã mở bài tiếp theo',
  denied: 'Đã từ chối',
};

export const REVIEW_TYPE_LABELS: Record<string, string> = {
  review: 'Xem lại',
  regrade: 'Chấm lại',
  other: 'Khác',
};

/** A status the screen has no words for shows no badge. */
export function statusOf(row: QueueRow): StatusLook | undefined {
  const table =
    row.kind === 'quiz' ? QUIZ_STATUS : row.kind === 'attempt' ? ATTEMPT_STATUS : REVIEW_STATUS;
  return Object.hasOwn(table, row.request.status) ? table[row.request.status] : undefined;
}

export function quizSubtitle(r: QuizAttemptRequest): string {
  let text = `${r.courseName} · ${r.lectureTitle} · Lần ${r.attemptNo}`;
  if (r.autoApproved) text += ' · tự động';
  if (r.trigger === 'gate_exhausted') text += ' · hết lượt quiz mở khoá';
  return text;
}

export function buildQueue(
  quiz: readonly QuizAttemptRequest[],
  attempts: readonly ExamAttemptRequest[],
  reviews: readonly AnswerReviewRequest[],
): QueueRow[] {
  return [
    ...quiz.map((request): QueueRow => ({
      key: `quiz:${request.id}`,
      kind: 'quiz',
      typeLabel: 'Làm bài',
      learner: request.studentName,
      title: request.quizTitle,
      subtitle: quizSubtitle(request),
      createdAt: request.createdAt,
      request,
    })),
    ...attempts.map((request): QueueRow => ({
      key: `attempt:${request.id}`,
      kind: 'attempt',
      typeLabel: 'Thêm lượt',
      learner: request.studentName,
      title: request.testName ?? 'Bài thi đã xoá',
      subtitle: `${formatDateTime(request.startAt)} → ${formatDateTime(request.endAt)}`,
      createdAt: request.createdAt,
      request,
    })),
    ...reviews.map((request): QueueRow => ({
      key: `review:${request.id}`,
      kind: 'review',
      typeLabel: REVIEW_TYPE_LABELS[request.type] ?? request.type,
      learner: request.studentName || request.studentId,
      title: 'Lượt thi',
      subtitle: null,
      createdAt: request.createdAt,
      request,
    })),
  ];
}

export type KindFilter = RequestKind | 'all';

/** Rows of the chosen kind whose learner, type, title or subtitle hold the text, accents aside. */
export function filterQueue(rows: readonly QueueRow[], kind: KindFilter, search: string) {
  const needle = foldForSearch(search.trim());
  return rows.filter(
    (row) =>
      (kind === 'all' || row.kind === kind) &&
      foldForSearch([row.learner, row.typeLabel, row.title, row.subtitle ?? ''].join(' ')).includes(
        needle,
      ),
  );
}

/** What stands in place of the buttons once a quiz request is no longer waiting. */
export function quizOutcome(r: QuizAttemptRequest): string {
  if (r.resolution && r.resolvedAt) {
    return `${RESOLUTION_LABELS[r.resolution]} · ${formatDateTime(r.resolvedAt)}`;
  }
  if (r.resolution) return RESOLUTION_LABELS[r.resolution];
  return r.resolvedAt ? formatDateTime(r.resolvedAt) : MISSING;
}

/** "Điểm các lần": earlier scores with one decimal. */
export function scoresText(scores: readonly number[]): string {
  return scores.length === 0 ? 'Chưa có' : scores.map(formatScoreValue).join(', ');
}

export function attemptDenialText(r: ExamAttemptRequest): string {
  return `${r.studentName} sẽ không được cấp thêm lượt cho "${r.testName ?? 'bài thi này'}".`;
}

export function reviewDenialText(r: AnswerReviewRequest): string {
  const name = r.studentName?.trim();
  return name
    ? `Học viên ${name} sẽ không được mở lại lượt thi này.`
    : 'Học viên sẽ không được mở lại lượt thi này.';
}
