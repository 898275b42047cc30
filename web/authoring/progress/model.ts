// What the students tab and a learner's progress page say about rows, attempts and access.
import type { CourseStudentRow, OpenVia, StudentAttempt } from '../../core/contract/courses';
import { foldForSearch } from '../../core/text/foldForSearch';

export type ProgressState = 'not_started' | 'in_progress' | 'completed';

type Counts = Pick<CourseStudentRow, 'completedLectures' | 'totalLectures'>;

export function progressPercent({ completedLectures, totalLectures }: Counts): number {
  return totalLectures > 0 ? Math.round((completedLectures / totalLectures) * 100) : 0;
}

export function progressState({ completedLectures, totalLectures }: Counts): ProgressState {
  if (completedLectures <= 0) return 'not_started';
  return completedLectures >= totalLectures ? 'completed' : 'in_progress';
}

export const PROGRESS_LABELS: Readonly<Record<ProgressState, string>> = {
  not_started: 'Chưa bắt đầu',
  in_progress: 'Đang học',
  completed: 'Hoàn thành',
};

export const SOURCE_LABELS: Readonly<Record<CourseStudentRow['type'], string>> = {
  class: 'Theo lớp',
  grant: 'Cấp trực tiếp',
  purchase: 'Mua',
};

export function accessLabel(row: Pick<CourseStudentRow, 'isActive' | 'status'>): {
  text: string;
  tone: 'success' | 'neutral';
} {
  if (row.isActive) return { text: 'Đang hiệu lực', tone: 'success' };
  return { text: row.status === 'revoked' ? 'Đã thu hồi' : 'Hết hạn', tone: 'neutral' };
}

export const VIA_LABELS: Readonly<Record<OpenVia, string>> = {
  chapter_start: 'bài đầu chương',
  first: 'bài đầu',
  free: 'chế độ tự do',
  gate: 'đạt điều kiện',
  manual: 'mở thủ công',
  outside_grant: 'bài trước ngoài quyền học',
  started: 'đã học dở',
};

export interface StudentFilters {
  search: string;
  progress: ProgressState | 'all';
  showFormer: boolean;
}

/** The rows the table shows; the search ignores case and Vietnamese marks. */
export function filterStudents(
  rows: readonly CourseStudentRow[],
  { search, progress, showFormer }: StudentFilters,
): CourseStudentRow[] {
  const needle = foldForSearch(search.trim());
  return rows.filter(
    (row) =>
      (showFormer || row.isActive) &&
      (progress === 'all' || progressState(row) === progress) &&
      (!needle || foldForSearch(`${row.studentName} ${row.studentEmail}`).includes(needle)),
  );
}

/** The attempt a quiz is judged by: the highest percent, the earlier one on a tie. */
export function bestAttempt<
  A extends Pick<StudentAttempt, 'scorePercent' | 'startedAt' | 'submittedAt'>,
>(attempts: readonly A[]): A | null {
  let best: A | null = null;
  for (const attempt of attempts) {
    if (attempt.scorePercent === null) continue;
    if (
      best === null ||
      attempt.scorePercent > best.scorePercent! ||
      (attempt.scorePercent === best.scorePercent && when(attempt) < when(best))
    ) {
      best = attempt;
    }
  }
  return best;
}

const when = (attempt: Pick<StudentAttempt, 'startedAt' | 'submittedAt'>) =>
  Date.parse(attempt.submittedAt ?? attempt.startedAt);

export function scoreText(attempt: Pick<StudentAttempt, 'scoreRaw' | 'scorePercent'>): string {
  if (attempt.scorePercent === null) return 'Chưa có điểm';
  const raw = attempt.scoreRaw === null ? '—' : String(attempt.scoreRaw);
  return `${raw}/10 · ${Math.round(attempt.scorePercent)}%`;
}

export function passBadge(
  passed: boolean | null,
): { text: string; variant: 'success' | 'destructive' } | null {
  if (passed === true) return { text: 'Đạt', variant: 'success' };
  if (passed === false) return { text: 'Chưa đạt', variant: 'destructive' };
  return null;
}

/** Seconds as m:ss, or h:mm:ss from an hour on. */
export function clockTime(seconds: number): string {
  const total = Math.max(0, Math.floor(seconds));
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = String(total % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${s}` : `${m}:${s}`;
}
