// Staff side of exam results: the attempts of one schedule with their figures, one attempt with
// its answers and tag scores, and every attempt of the organization for one learner.
import { z } from 'zod';
import { endpoint } from './endpoint.js';
import { attemptResult, attemptStatus, examAttempt } from './exams.js';
import { text } from './fields.js';

/** An attempt as staff list it: who sat it, so lists need no second read to name the learner. */
export const staffAttempt = examAttempt.extend({
  studentName: z.string().nullable(),
  studentEmail: z.string().nullable(),
});
export type StaffAttempt = z.infer<typeof staffAttempt>;

export const tagSummaryRow = z.object({
  tagId: z.string(),
  tagName: z.string(),
  correctCount: z.number().int().nonnegative(),
  totalCount: z.number().int().nonnegative(),
  /** Null while no handed-in attempt answered a question of the tag. */
  scorePercent: z.number().nullable(),
});
export type TagSummaryRow = z.infer<typeof tagSummaryRow>;

export const resultsSummary = z.object({
  attempts: z.number().int().nonnegative(),
  /** Handed in, graded or not. */
  submitted: z.number().int().nonnegative(),
  /** Over graded attempts; null while there is none. */
  averageScore: z.number().nullable(),
  passCount: z.number().int().nonnegative(),
});
export type ResultsSummary = z.infer<typeof resultsSummary>;

const attemptFilters = {
  limit: z.coerce.number().int().min(1).max(100).default(100),
  status: attemptStatus.optional(),
  studentId: text().min(1).optional(),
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
  query: z.object({ ...attemptFilters, scheduleId: text().min(1).optional() }),
  response: z.array(staffAttempt),
});

export const tagScore = z.object({
  id: z.string(),
  tagName: z.string(),
  correctCount: z.number().int().nonnegative(),
  totalCount: z.number().int().nonnegative(),
  scorePercent: z.number().nullable(),
});
export type TagScore = z.infer<typeof tagScore>;

/**
 * The same read as the learner's result, with the tag scores spelled out: staff show them as the
 * skill analysis of the attempt.
 */
export const attemptReview = endpoint({
  method: 'GET',
  path: '/exam-attempts/{attemptId}/result',
  response: attemptResult.extend({ tagScores: z.array(tagScore) }),
});
export type AttemptReview = z.infer<typeof attemptReview.response>;
