// Exam schedules as staff read and write them, with the extra attempts granted to single learners.
// The learner-side record and the grant call itself live in exams.ts.
import { z } from 'zod';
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

export const staffSchedule = examSchedule.extend({
  testId: z.string(),
  type: scheduleType,
  /** 0–10; null: no pass mark. */
  passScore: z.number().nullable(),
  shuffleQuestions: z.boolean(),
  isPublic: z.boolean(),
  classId: z.string().nullable(),
  courseId: z.string().nullable(),
  studentId: z.string().nullable(),
  /** Older records may lack it; the editor then starts from the defaults. */
  reminderLeadMinutes: z.array(z.number().int()).optional(),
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

const reference = text().trim().min(1).max(100);

/** Every field a schedule body may carry; which are required differs between create and update. */
const scheduleFields = z.object({
  testId: text().trim().min(1, SCHEDULE_MESSAGES.testRequired).max(100),
  type: scheduleType,
  attemptLimit: z.number().int().min(1).max(1000),
  isPublic: z.boolean(),
  startAt: isoInstant.nullable(),
  endAt: isoInstant.nullable(),
  durationMin: z.number().int().min(1).max(DURATION_MAX).nullable(),
  passScore: z.number().min(0).max(10).nullable(),
  shuffleQuestions: z.boolean(),
  classId: reference.nullish(),
  courseId: reference.nullish(),
  studentId: reference.nullish(),
  reminderLeadMinutes: z
    .array(z.number().int().min(REMINDER_MIN).max(REMINDER_MAX))
    .max(MAX_REMINDERS),
});

/** Whether an end lies before its start; either bound missing never conflicts. */
export function endsBeforeStart(startAt: string | null, endAt: string | null): boolean {
  return startAt !== null && endAt !== null && Date.parse(endAt) < Date.parse(startAt);
}

export const createScheduleBody = scheduleFields
  .extend({
    type: scheduleType.default('centralized'),
    attemptLimit: scheduleFields.shape.attemptLimit.default(1),
    isPublic: z.boolean().default(false),
    startAt: isoInstant.nullable().default(null),
    endAt: isoInstant.nullable().default(null),
    durationMin: scheduleFields.shape.durationMin.default(null),
    passScore: scheduleFields.shape.passScore.default(null),
    shuffleQuestions: z.boolean().default(true),
    reminderLeadMinutes: scheduleFields.shape.reminderLeadMinutes.default(DEFAULT_REMINDERS),
  })
  .refine((b) => !endsBeforeStart(b.startAt, b.endAt), {
    message: SCHEDULE_MESSAGES.endBeforeStart,
    path: ['endAt'],
  });
export type ScheduleBody = z.input<typeof createScheduleBody>;

/** The order of the two bounds is checked against the stored ones by the service. */
export const updateScheduleBody = scheduleFields.partial();

const schedulePath = '/exam-schedules/{scheduleId}';

export const listStaffSchedules = endpoint({
  method: 'GET',
  path: '/exam-schedules',
  query: z.object({
    type: scheduleType.optional(),
    limit: z.coerce.number().int().min(1).max(100).default(100),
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
