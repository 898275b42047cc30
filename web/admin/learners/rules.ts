// Words and small rules of the learner screens, kept apart from the components so they can be
// checked on their own.
import type { EnrollmentRow, EnrollmentStatus } from '../../core/contract/enrollments';
import type { StudentOccupation, StudentRow } from '../../core/contract/students';
import { addToCalendarDate, formatDate, type CalendarUnit } from '../../core/dates';
import { foldForSearch } from '../../core/text/foldForSearch';

export const PAGE_SIZE = 20;

export type ResourceType = NonNullable<EnrollmentRow['resourceType']>;
export type Source = NonNullable<EnrollmentRow['type']>;

export const RESOURCE_LABELS: Record<ResourceType, string> = {
  course: 'Khoá học',
  chapter: 'Chương',
  lecture: 'Bài giảng',
};

export const SOURCE_LABELS: Record<Source, string> = {
  class: 'Theo lớp',
  grant: 'Cấp trực tiếp',
  purchase: 'Mua',
};

export type Tone = 'success' | 'outline' | 'destructive' | 'secondary' | 'warning';

export const ENROLLMENT_STATUS: Record<EnrollmentStatus, { label: string; tone: Tone }> = {
  active: { label: 'Đang hiệu lực', tone: 'success' },
  expired: { label: 'Hết hạn', tone: 'outline' },
  revoked: { label: 'Đã thu hồi', tone: 'destructive' },
};

export const OCCUPATION_LABELS: Record<StudentOccupation, string> = {
  student: 'Học sinh / Sinh viên',
  employee: 'Người đi làm',
};

export const ACCOUNT_STATUS: Record<StudentRow['status'], { label: string; tone: Tone }> = {
  pending: { label: 'Chờ xác thực email', tone: 'warning' },
  registered: { label: 'Chờ duyệt', tone: 'warning' },
  approved: { label: 'Đã duyệt', tone: 'secondary' },
  active: { label: 'Đang hoạt động', tone: 'success' },
  suspended: { label: 'Đã khoá', tone: 'destructive' },
};

export const UNIT_LABELS: Record<CalendarUnit, string> = {
  day: 'Ngày',
  week: 'Tuần',
  month: 'Tháng',
};

export const occupationLabel = (occupation: StudentOccupation | null | undefined) =>
  occupation ? OCCUPATION_LABELS[occupation] : '';

/** The students list's search: every word the row shows, folded the Vietnamese way. */
export function filterStudents(rows: readonly StudentRow[], search: string): StudentRow[] {
  const wanted = foldForSearch(search.trim());
  if (!wanted) return [...rows];
  return rows.filter((row) =>
    foldForSearch(
      [
        row.fullName,
        row.email,
        occupationLabel(row.occupation),
        row.institution ?? '',
        ...row.classes.map((c) => c.name),
      ].join(' '),
    ).includes(wanted),
  );
}

export const classNames = (row: StudentRow) =>
  row.classes.length ? row.classes.map((c) => c.name).join(', ') : '—';

/** Whole lectures out of all, and the rounded percentage (0 for a course without lectures). */
export function progressText(completed: number, total: number): { percent: number; text: string } {
  const percent = total > 0 ? Math.round((completed / total) * 100) : 0;
  return { percent, text: `${completed}/${total} bài · ${percent}%` };
}

/** "{type} · {source}", and " · đến {end}" when the grant ends. */
export function enrollmentSubtitle(row: EnrollmentRow): string {
  const parts = [RESOURCE_LABELS[row.resourceType ?? 'course']];
  if (row.type) parts.push(SOURCE_LABELS[row.type]);
  let text = parts.join(' · ');
  if (row.termEnd) text += ` · đến ${formatDate(row.termEnd)}`;
  return text;
}

export const enrollmentTitle = (row: EnrollmentRow) =>
  row.resourceTitle ?? RESOURCE_LABELS[row.resourceType ?? 'course'];

export const revokeText = (row: EnrollmentRow) =>
  `${row.studentName ?? 'Học viên'} sẽ mất quyền truy cập "${enrollmentTitle(row)}" ngay lập tức.`;

export const SESSION_STATES = {
  active: { label: 'Đang hoạt động', tone: 'success' },
  expired: { label: 'Đã hết hạn', tone: 'outline' },
  revoked: { label: 'Đã thu hồi', tone: 'destructive' },
} as const satisfies Record<string, { label: string; tone: Tone }>;

/** A whole number of units from 1 to 3650, or null. */
export function durationOf(text: string): number | null {
  if (!/^\d+$/.test(text.trim())) return null;
  const value = Number(text.trim());
  return value >= 1 && value <= 3650 ? value : null;
}

export interface Period {
  mode: 'duration' | 'end';
  start: string;
  duration: string;
  unit: CalendarUnit;
  end: string;
}

export const emptyPeriod = (start: string): Period => ({
  mode: 'duration',
  start,
  duration: '1',
  unit: 'month',
  end: '',
});

/** The last day a duration leads to, from the start or else today; null without a valid one. */
export function expectedEnd(period: Period, today: string): string | null {
  const value = durationOf(period.duration);
  if (period.mode !== 'duration' || value === null) return null;
  return addToCalendarDate(period.start || today, value, period.unit);
}

/** The period part of a grant or a change: start (left out when empty), then duration or end. */
export function periodBody(period: Period) {
  const start = period.start ? { termStart: period.start } : {};
  if (period.mode === 'end') return { ...start, termEnd: period.end || null };
  const value = durationOf(period.duration);
  return value === null ? null : { ...start, durationValue: value, durationUnit: period.unit };
}

/** A renewal starts the day after the current end, else at the current start, else today. */
export function renewalStart(row: Pick<EnrollmentRow, 'termStart' | 'termEnd'>, today: string) {
  if (row.termEnd) return addToCalendarDate(row.termEnd, 1, 'day') ?? today;
  return row.termStart ?? today;
}
