// The schedule form: its values as the boxes hold them, the checks made on submit, and the
// conversions between the boxes and the service's record.
import { format, isValid, parse } from 'date-fns';
import { z } from 'zod/mini';
import {
  DEFAULT_REMINDERS,
  DURATION_MAX,
  MAX_REMINDERS,
  REMINDER_MAX,
  REMINDER_MIN,
  SCHEDULE_TYPES,
  type ScheduleBody,
  type ScheduleType,
  type StaffSchedule,
} from '../../core/contract/scheduleAdmin';

export const SCHEDULE_TYPE_LABELS: Record<ScheduleType, string> = {
  centralized: 'Tập trung',
  in_course: 'Trong khoá học',
};

/** Number boxes are kept as typed text, so an emptied box is told apart from zero. */
export interface ScheduleFormValues {
  testId: string;
  type: ScheduleType | '';
  attemptLimit: string;
  durationMin: string;
  passScore: string;
  /** Local `yyyy-MM-dd'T'HH:mm`, or empty. */
  startAt: string;
  endAt: string;
  reminderLeadMinutes: number[];
  shuffleQuestions: boolean;
  isPublic: boolean;
}

export const NEW_SCHEDULE: ScheduleFormValues = {
  testId: '',
  type: 'centralized',
  attemptLimit: '1',
  durationMin: '',
  passScore: '',
  startAt: '',
  endAt: '',
  reminderLeadMinutes: DEFAULT_REMINDERS,
  shuffleQuestions: true,
  isPublic: false,
};

const LOCAL_INPUT = "yyyy-MM-dd'T'HH:mm";

/** An instant from the service as the value of a local date-time box; empty when absent. */
export function toLocalInput(value: string | null | undefined): string {
  if (!value) return '';
  const date = new Date(value);
  return isValid(date) ? format(date, LOCAL_INPUT) : '';
}

/** A local date-time box as the service takes it: local time with its offset (never "Z"), or null. */
export function toOffsetDateTime(local: string): string | null {
  if (!local) return null;
  const date = parse(local, LOCAL_INPUT, new Date());
  return isValid(date) ? format(date, "yyyy-MM-dd'T'HH:mm:ssxxx") : null;
}

/** Largest first, each value once. */
export const sortReminders = (values: readonly number[]) =>
  [...new Set(values)].sort((a, b) => b - a);

const numberText = (value: number | null) => (value === null ? '' : String(value));

export function formValuesOf(schedule: StaffSchedule): ScheduleFormValues {
  return {
    testId: schedule.testId,
    type: schedule.type,
    attemptLimit: String(schedule.attemptLimit),
    durationMin: numberText(schedule.durationMin),
    passScore: numberText(schedule.passScore),
    startAt: toLocalInput(schedule.startAt),
    endAt: toLocalInput(schedule.endAt),
    reminderLeadMinutes: sortReminders(schedule.reminderLeadMinutes ?? DEFAULT_REMINDERS),
    shuffleQuestions: schedule.shuffleQuestions,
    isPublic: schedule.isPublic,
  };
}

const numberOf = (text: string) => (text.trim() === '' ? null : Number(text));

/**
 * The body sent on save. The assignment fields have no box: they travel unchanged from the
 * stored schedule, and are left out when it has none.
 */
export function scheduleBodyOf(
  values: ScheduleFormValues,
  stored?: Pick<StaffSchedule, 'classId' | 'courseId' | 'studentId'>,
): ScheduleBody {
  const carried = {
    ...(stored?.classId ? { classId: stored.classId } : {}),
    ...(stored?.courseId ? { courseId: stored.courseId } : {}),
    ...(stored?.studentId ? { studentId: stored.studentId } : {}),
  };
  return {
    testId: values.testId,
    type: values.type === '' ? 'centralized' : values.type,
    attemptLimit: numberOf(values.attemptLimit) ?? 0,
    isPublic: values.isPublic,
    startAt: toOffsetDateTime(values.startAt),
    endAt: toOffsetDateTime(values.endAt),
    durationMin: numberOf(values.durationMin),
    passScore: numberOf(values.passScore),
    shuffleQuestions: values.shuffleQuestions,
    reminderLeadMinutes: sortReminders(values.reminderLeadMinutes),
    ...carried,
  };
}

type Issue = { path: keyof ScheduleFormValues; message: string };

function numberIssues(values: ScheduleFormValues): Issue[] {
  const issues: Issue[] = [];
  // An emptied attempt box counts as no attempt at all.
  const limit = numberOf(values.attemptLimit) ?? 0;
  if (!Number.isInteger(limit)) {
    issues.push({ path: 'attemptLimit', message: 'Giới hạn lượt phải là số nguyên' });
  } else if (limit < 1) {
    issues.push({ path: 'attemptLimit', message: 'Ít nhất 1 lượt làm' });
  }
  const duration = numberOf(values.durationMin);
  if (duration !== null) {
    if (!Number.isInteger(duration)) {
      issues.push({ path: 'durationMin', message: 'Thời lượng phải là số nguyên' });
    } else if (duration < 1) {
      issues.push({ path: 'durationMin', message: 'Ít nhất 1 phút' });
    } else if (duration > DURATION_MAX) {
      issues.push({ path: 'durationMin', message: `Tối đa ${DURATION_MAX} phút` });
    }
  }
  const pass = numberOf(values.passScore);
  if (pass !== null) {
    if (Number.isNaN(pass) || pass < 0) issues.push({ path: 'passScore', message: 'Tối thiểu 0' });
    else if (pass > 10) issues.push({ path: 'passScore', message: 'Tối đa 10' });
  }
  return issues;
}

function reminderIssue(values: readonly number[]): string | null {
  for (const value of values) {
    if (!Number.isInteger(value)) return 'Phải là số nguyên';
    if (value < REMINDER_MIN) return `Ít nhất ${REMINDER_MIN} phút`;
    if (value > REMINDER_MAX) return 'Tối đa 30 ngày';
  }
  return values.length > MAX_REMINDERS ? `Tối đa ${MAX_REMINDERS} mốc nhắc` : null;
}

/** Checked on submit; one message under each field. */
export const scheduleFormSchema = z
  .object({
    testId: z.string(),
    type: z.string(),
    attemptLimit: z.string(),
    durationMin: z.string(),
    passScore: z.string(),
    startAt: z.string(),
    endAt: z.string(),
    reminderLeadMinutes: z.array(z.number()),
    shuffleQuestions: z.boolean(),
    isPublic: z.boolean(),
  })
  .check(
    z.superRefine((raw, ctx) => {
      const values = raw as ScheduleFormValues;
      const issues: Issue[] = [];
      if (values.testId === '') issues.push({ path: 'testId', message: 'Vui lòng chọn đề thi' });
      if (!(SCHEDULE_TYPES as readonly string[]).includes(values.type)) {
        issues.push({
          path: 'type',
          message: 'Vui lòng chọn loại lịch thi: Tập trung hoặc Trong khoá học',
        });
      }
      issues.push(...numberIssues(values));
      const start = toOffsetDateTime(values.startAt);
      const end = toOffsetDateTime(values.endAt);
      if (start !== null && end !== null && Date.parse(end) < Date.parse(start)) {
        issues.push({ path: 'endAt', message: 'Thời điểm kết thúc phải sau thời điểm bắt đầu' });
      }
      const reminders = reminderIssue(values.reminderLeadMinutes);
      if (reminders) issues.push({ path: 'reminderLeadMinutes', message: reminders });
      for (const issue of issues) {
        ctx.addIssue({ code: 'custom', path: [issue.path], message: issue.message });
      }
    }),
  );

export const REMINDER_PRESETS: readonly { minutes: number; label: string }[] = [
  { minutes: 1440, label: '1 ngày' },
  { minutes: 720, label: '12 giờ' },
  { minutes: 60, label: '1 giờ' },
  { minutes: 30, label: '30 phút' },
];

/** How a lead time outside the presets reads on its chip: hours from an hour up, else minutes. */
export function reminderLabel(minutes: number): string {
  if (minutes < 60) return `${minutes} phút`;
  const hours = Math.round((minutes / 60) * 10) / 10;
  return `${String(hours)} giờ`;
}

/**
 * What the "Thêm" button makes of the typed text: the list with the whole part of the number
 * added, or null when the entry is refused (out of range, not a number, already there).
 */
export function addReminder(list: readonly number[], typed: string): number[] | null {
  if (typed.trim() === '') return null;
  const value = Math.trunc(Number(typed));
  if (!Number.isFinite(value) || value < REMINDER_MIN || value > REMINDER_MAX) return null;
  if (list.includes(value)) return null;
  return sortReminders([...list, value]);
}

export function toggleReminder(list: readonly number[], minutes: number): number[] {
  return list.includes(minutes)
    ? list.filter((m) => m !== minutes)
    : sortReminders([...list, minutes]);
}
