// Exam schedules and attempts, learner side.
import { z } from 'zod';
import { endpoint } from './endpoint.js';

const isoInstant = z.iso.datetime({ offset: true });

export const examSchedule = z.object({
  id: z.string(),
  testName: z.string(),
  /** Null: open from the start. */
  startAt: isoInstant.nullable(),
  /** Null: no end. */
  endAt: isoInstant.nullable(),
  /** Null: unlimited. */
  durationMin: z.number().int().nonnegative().nullable(),
  attemptLimit: z.number().int().nonnegative(),
});
export type ExamSchedule = z.infer<typeof examSchedule>;

export const mySchedules = endpoint({
  method: 'GET',
  path: '/me/exam-schedules',
  query: z.object({ limit: z.coerce.number().int().min(1).max(100).default(100) }),
  response: z.array(examSchedule),
});

export const scheduleById = endpoint({
  method: 'GET',
  path: '/exam-schedules/{scheduleId}',
  response: examSchedule,
});
