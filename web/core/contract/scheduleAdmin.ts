// Exam schedules as staff read and write them, with the extra attempts granted to single learners.
// The learner-side record and the grant call itself live in exams.ts.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { examSchedule } from './exams.js';
import { isoInstant, text } from './fields.js';

export const SCHEDULE_TYPES = ['centralized', 'in_course'] as const;
export const scheduleType = z.enum(SCHEDULE_TYPES);
export type ScheduleType = z.infer<typeof scheduleType>;

/** Lead times of the reminders a new schedule starts with, in minutes. */
export const DEFAULT_REMINDERS = [1440, 30];
export const REMINDER_MIN = 5;
/** Thirty days. */
export const REMINDER_MAX = 43_200;
export const MAX_REMINDERS = 5;
export const DURATION_MAX = 1440;

export const staffSchedule = z.extend(examSchedule, {
  testId: z.string(),
  type: scheduleType,
  /** 0–10; null: no pass mark. */
  passScore: z.nullable(z.number()),
  shuffleQuestions: z.boolean(),
  isPublic: z.boolean(),
  classId: z.nullable(z.string()),
  courseId: z.nullable(z.string()),
  studentId: z.nullable(z.string()),
  /** Older records may lack it; the editor then starts from the defaults. */
  reminderLeadMinutes: z.optional(z.array(z.int())),
});
export type StaffSchedule = z.infer<typeof staffSchedule>;

export const SCHEDULE_MESSAGES = {
  testRequired: 'testId is required',
  endBeforeStart: 'endAt must not be before startAt',
  scheduleNotFound: 'Schedule not found',
  testNotFound: 'Test not found',
  studentNotFound: 'Student not found',
  grantNotFound: 'Grant not found',
  targetNotFound: 'Assigned class, course or student not found',
  quizSchedule: 'Schedule belongs to a lecture quiz',
} as const;

const reference = text().check(z.trim(), z.minLength(1), z.maxLength(100));

/** Every field a schedule body may carry; which are required differs between create and update. */
const scheduleFields = z.object({
  testId: text().check(z.trim(), z.minLength(1, SCHEDULE_MESSAGES.testRequired), z.maxLength(100)),
  type: scheduleType,
  attemptLimit: z.int().check(z.minimum(1), z.maximum(1000)),
  isPublic: z.boolean(),
  startAt: z.nullable(isoInstant),
  endAt: z.nullable(isoInstant),
  durationMin: z.nullable(z.int().check(z.minimum(1), z.maximum(DURATION_MAX))),
  passScore: z.nullable(z.number().check(z.minimum(0), z.maximum(10))),
  shuffleQuestions: z.boolean(),
  classId: z.nullish(reference),
  courseId: z.nullish(reference),
  studentId: z.nullish(reference),
  reminderLeadMinutes: z
    .array(z.int().check(z.minimum(REMINDER_MIN), z.maximum(REMINDER_MAX)))
    .check(z.maxLength(MAX_REMINDERS)),
});

/** Whether an end lies before its start; either bound missing never conflicts. */
export function endsBeforeStart(startAt: string | null, endAt: string | null): boolean {
  return startAt !== null && endAt !== null && Date.parse(endAt) < Date.parse(startAt);
}

export const createScheduleBody = z
  .extend(scheduleFields, {
    type: z._default(scheduleType, 'centralized'),
    attemptLimit: z._default(scheduleFields.shape.attemptLimit, 1),
    isPublic: z._default(z.boolean(), false),
    startAt: z._default(z.nullable(isoInstant), null),
    endAt: z._default(z.nullable(isoInstant), null),
    durationMin: z._default(scheduleFields.shape.durationMin, null),
    passScore: z._default(scheduleFields.shape.passScore, null),
    shuffleQuestions: z._default(z.boolean(), true),
    reminderLeadMinutes: z._default(scheduleFields.shape.reminderLeadMinutes, DEFAULT_REMINDERS),
  })
  .check(
    z.refine((b) => !endsBeforeStart(b.startAt, b.endAt), {
      message: SCHEDULE_MESSAGES.endBeforeStart,
      path: ['endAt'],
    }),
  );
export type ScheduleBody = z.input<typeof createScheduleBody>;

/** The order of the two bounds is checked against the stored ones by the service. */
export const updateScheduleBody = z.partial(scheduleFields);

const schedulePath = '/exam-schedules/{scheduleId}';

export const listStaffSchedules = endpoint({
  method: 'GET',
  path: '/exam-schedules',
  query: z.object({
    type: z.optional(scheduleType),
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
  }),
  response: z.array(staffSchedule),
});

/** The same call learners make; staff of the organization get every field. */
export const staffScheduleById = endpoint({
  method: 'GET',
  path: schedulePath,
  response: staffSchedule,
});

export const createSchedule = endpoint({
  method: 'POST',
  path: '/exam-schedules',
  body: createScheduleBody,
  response: staffSchedule,
});

export const updateSchedule = endpoint({
  method: 'PATCH',
  path: schedulePath,
  body: updateScheduleBody,
  response: staffSchedule,
});

/** Removes the schedule with its attempts, grants and attempt requests. */
export const deleteSchedule = endpoint({
  method: 'DELETE',
  path: schedulePath,
  response: z.null(),
});

export const scheduleGrant = z.object({
  id: z.string(),
  studentId: z.string(),
  createdAt: isoInstant,
});
export type ScheduleGrant = z.infer<typeof scheduleGrant>;

/** Oldest first. */
export const listScheduleGrants = endpoint({
  method: 'GET',
  path: `${schedulePath}/student-grants`,
  response: z.array(scheduleGrant),
});

/** Takes back the learner's most recent grant on the schedule. */
export const revokeExtraAttempt = endpoint({
  method: 'DELETE',
  path: `${schedulePath}/student-grants/{studentId}`,
  response: z.null(),
});
