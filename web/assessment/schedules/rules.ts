import { format, isValid } from 'date-fns';
import { vi } from 'date-fns/locale/vi';
import { formatDateTime } from '../../core/dates';
import type { ExamAttempt, ExamSchedule, ExamScheduleState } from './types';

export const LIST_CLOCK_MS = 30_000;
export const BANNER_TICK_MS = 1_000;
export const ENDED_PAGE_SIZE = 10;

function instant(text: string | null | undefined): number | null {
  if (!text) return null;
  const ms = new Date(text).getTime();
  return Number.isFinite(ms) ? ms : null;
}

/** Upcoming before `startAt`, ended after `endAt`, ongoing otherwise; a missing bound is open. */
export function examScheduleState(
  schedule: Pick<ExamSchedule, 'startAt' | 'endAt'>,
  now: Date = new Date(),
): ExamScheduleState {
  const start = instant(schedule.startAt);
  const end = instant(schedule.endAt);
  if (start !== null && now.getTime() < start) return 'upcoming';
  if (end !== null && now.getTime() > end) return 'ended';
  return 'ongoing';
}

/**
 * The minutes an attempt may last, or null when it is unlimited. A duration of 0 limits
 * nothing: the list, the start confirmation and the exam timer all read it as unlimited.
 */
export function durationLimit(durationMin: number | null | undefined): number | null {
  return durationMin != null && durationMin > 0 ? durationMin : null;
}

/** "45 phút", or null for an unlimited duration (the list then shows nothing). */
export function durationText(durationMin: number | null | undefined): string | null {
  const minutes = durationLimit(durationMin);
  return minutes === null ? null : `${minutes} phút`;
}

/** A date as the list shows it; nothing for a missing or unreadable one. */
export function scheduleDate(value: string | null | undefined): string {
  return instant(value) === null ? '' : formatDateTime(value);
}

const byStart = (a: ExamSchedule, b: ExamSchedule) =>
  (a.startAt ?? '').localeCompare(b.startAt ?? '');

export type ScheduleGroups = Record<ExamScheduleState, ExamSchedule[]>;

/** Ongoing and upcoming by start ascending, ended by start descending (start compared as text). */
export function groupSchedules(schedules: readonly ExamSchedule[], now: Date): ScheduleGroups {
  const groups: ScheduleGroups = { ongoing: [], upcoming: [], ended: [] };
  for (const schedule of schedules) groups[examScheduleState(schedule, now)].push(schedule);
  groups.ongoing.sort(byStart);
  groups.upcoming.sort(byStart);
  groups.ended.sort((a, b) => byStart(b, a));
  return groups;
}

export function windowText(schedule: Pick<ExamSchedule, 'startAt' | 'endAt'>): string {
  const start = scheduleDate(schedule.startAt);
  const end = scheduleDate(schedule.endAt);
  if (start && end) return `${start} → ${end}`;
  if (start) return `Từ ${start}`;
  if (end) return `Đến ${end}`;
  return 'Mở tự do';
}

export interface CountdownTiles {
  days: string;
  hours: string;
  minutes: string;
}

const two = (n: number) => String(n).padStart(2, '0');

export function countdownTiles(startAt: string | null, now: Date): CountdownTiles {
  const start = instant(startAt);
  const ms = Math.max(0, start === null ? 0 : start - now.getTime());
  return {
    days: two(Math.floor(ms / 86_400_000)),
    hours: two(Math.floor((ms % 86_400_000) / 3_600_000)),
    minutes: two(Math.floor((ms % 3_600_000) / 60_000)),
  };
}

export function bannerLine(schedule: Pick<ExamSchedule, 'startAt' | 'durationMin'>): string {
  const minutes = durationLimit(schedule.durationMin);
  const length = minutes !== null ? `làm trong ${minutes} phút` : 'không giới hạn thời lượng';
  return `${scheduleDate(schedule.startAt)} · ${length}`;
}

/** What a row knows about the learner's attempt. */
export interface AttemptKnowledge {
  /** The attempt query has not settled yet. */
  loading: boolean;
  /** Null when there is none, or when its query failed. */
  attempt: Pick<ExamAttempt, 'id' | 'status'> | null;
}

export type RowAction =
  | { kind: 'loading' }
  | { kind: 'continue' }
  | { kind: 'result'; attemptId: string }
  | { kind: 'retake' }
  | { kind: 'request-extra' }
  | { kind: 'start' }
  | { kind: 'not-started'; tooltip: string }
  | { kind: 'ended'; tooltip: string };

/** The actions of a row, by the first rule that matches. */
export function rowActions(
  schedule: Pick<ExamSchedule, 'startAt' | 'attemptLimit'>,
  state: ExamScheduleState,
  known: AttemptKnowledge,
): RowAction[] {
  const attempt = known.attempt;
  const finished = attempt !== null && attempt.status !== 'in_progress';
  const retakesAllowed = state === 'ongoing' && schedule.attemptLimit > 1;
  if (state !== 'upcoming' && known.loading) return [{ kind: 'loading' }];
  if (attempt?.status === 'in_progress') return [{ kind: 'continue' }];
  if (finished && retakesAllowed) {
    return [{ kind: 'result', attemptId: attempt.id }, { kind: 'retake' }];
  }
  if (finished && state === 'ongoing') {
    return [{ kind: 'request-extra' }, { kind: 'result', attemptId: attempt.id }];
  }
  if (finished) return [{ kind: 'result', attemptId: attempt.id }];
  if (state === 'ongoing') return [{ kind: 'start' }];
  if (state === 'upcoming') {
    const start = scheduleDate(schedule.startAt);
    return [
      {
        kind: 'not-started',
        tooltip: `Ca thi chưa bắt đầu${start ? ` · bắt đầu lúc ${start}` : ''}.`,
      },
    ];
  }
  return [{ kind: 'ended', tooltip: 'Ca thi đã kết thúc, không thể làm bài.' }];
}

export function startConfirmText(schedule: Pick<ExamSchedule, 'testName' | 'durationMin'>): string {
  const minutes = durationLimit(schedule.durationMin);
  const tail =
    minutes !== null
      ? `. Thời gian ${minutes} phút bắt đầu tính ngay khi vào bài và không dừng lại khi bạn rời khỏi trang.`
      : '. Bài này không giới hạn thời lượng.';
  return `Bạn sắp vào bài "${schedule.testName}"${tail}`;
}

export function extraAttemptText(schedule: Pick<ExamSchedule, 'testName'>): string {
  return `Bạn đã hết lượt làm bài "${schedule.testName}". Giảng viên sẽ duyệt yêu cầu trước khi bạn làm lại được.`;
}

// The home's exams widget reads dates more briefly.

/** "T2, 03/06 · 09:30", or "—". */
export function widgetWhen(value: string | null | undefined): string {
  const date = value ? new Date(value) : null;
  if (!date || !isValid(date)) return '—';
  return `${format(date, 'EEEEEE, dd/MM', { locale: vi })} · ${format(date, 'HH:mm')}`;
}

export function widgetCountdown(startAt: string, now: Date): string {
  const start = instant(startAt) ?? now.getTime();
  const m = Math.max(0, Math.round((start - now.getTime()) / 60_000));
  if (m >= 1440) return `còn ${Math.floor(m / 1440)} ngày`;
  if (m >= 60) return `còn ${Math.floor(m / 60)} giờ`;
  return `còn ${m} phút`;
}

export const WIDGET_ATTEMPT_QUERIES = 5;
export const WIDGET_ROWS = 4;

export type WidgetEntry =
  { kind: 'open'; schedule: ExamSchedule } | { kind: 'upcoming'; schedule: ExamSchedule };

/**
 * Open exams first, then upcoming ones. Only the first five ongoing exams are asked about;
 * one counts as open when its query succeeded with no attempt or a running one.
 */
export function widgetEntries(
  schedules: readonly ExamSchedule[],
  now: Date,
  attemptOf: (scheduleId: string) => { settled: boolean; failed: boolean; status: string | null },
): WidgetEntry[] {
  const ongoing = schedules
    .filter((s) => examScheduleState(s, now) === 'ongoing')
    .slice(0, WIDGET_ATTEMPT_QUERIES);
  const open = ongoing.filter((s) => {
    const known = attemptOf(s.id);
    return (
      known.settled && !known.failed && (known.status === null || known.status === 'in_progress')
    );
  });
  const upcoming = schedules.filter((s) => examScheduleState(s, now) === 'upcoming').sort(byStart);
  return [
    ...open.map((schedule) => ({ kind: 'open' as const, schedule })),
    ...upcoming.map((schedule) => ({ kind: 'upcoming' as const, schedule })),
  ].slice(0, WIDGET_ROWS);
}
