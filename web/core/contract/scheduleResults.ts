// Staff side of exam results: the attempts of one schedule with their figures, one attempt with
// its answers and tag scores, and every attempt of the organization for one learner.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { attemptResult, attemptStatus, examAttempt } from './exams.js';
import { text } from './fields.js';

/** An attempt as staff list it: who sat it, so lists need no second read to name the learner. */
export const staffAttempt = z.extend(examAttempt, {
  studentName: z.nullable(z.string()),
  studentEmail: z.nullable(z.string()),
});
export type StaffAttempt = z.infer<typeof staffAttempt>;

export const tagSummaryRow = z.object({
  tagId: z.string(),
  tagName: z.string(),
  correctCount: z.int().check(z.nonnegative()),
  totalCount: z.int().check(z.nonnegative()),
  /** Null while no handed-in attempt answered a question of the tag. */
  scorePercent: z.nullable(z.number()),
});
export type TagSummaryRow = z.infer<typeof tagSummaryRow>;

export const resultsSummary = z.object({
  attempts: z.int().check(z.nonnegative()),
  /** Handed in, graded or not. */
  submitted: z.int().check(z.nonnegative()),
  /** Over graded attempts; null while there is none. */
  averageScore: z.nullable(z.number()),
  passCount: z.int().check(z.nonnegative()),
});
export type ResultsSummary = z.infer<typeof resultsSummary>;

const attemptFilters = {
  limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
  status: z.optional(attemptStatus),
  studentId: z.optional(text().check(z.minLength(1))),
};

export const scheduleResults = endpoint({
  method: 'GET',
  path: '/exam-schedules/{scheduleId}/results',
  query: z.object(attemptFilters),
  response: z.object({
    attempts: z.array(staffAttempt),
    summary: resultsSummary,
    tagSummary: z.array(tagSummaryRow),
  }),
});
export type ScheduleResults = z.infer<typeof scheduleResults.response>;

/** Attempts across the organization's schedules, newest first. */
export const examAttempts = endpoint({
  method: 'GET',
  path: '/exam-attempts',
  query: z.object({ ...attemptFilters, scheduleId: z.optional(text().check(z.minLength(1))) }),
  response: z.array(staffAttempt),
});

export const tagScore = z.object({
  id: z.string(),
  tagName: z.string(),
  correctCount: z.int().check(z.nonnegative()),
  totalCount: z.int().check(z.nonnegative()),
  scorePercent: z.nullable(z.number()),
});
export type TagScore = z.infer<typeof tagScore>;

/**
 * The same read as the learner's result, with the tag scores spelled out: staff show them as the
 * skill analysis of the attempt.
 */
export const attemptReview = endpoint({
  method: 'GET',
  path: '/exam-attempts/{attemptId}/result',
  response: z.extend(attemptResult, { tagScores: z.array(tagScore) }),
});
export type AttemptReview = z.infer<typeof attemptReview.response>;
