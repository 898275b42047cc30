// Learners' requests as staff see them: quiz attempts beyond the automatic ones, one more
// attempt at an exam, and a review of a submitted attempt.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { isoInstant, text } from './fields.js';

const listQuery = z.object({
  limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
  status: z.optional(text().check(z.minLength(1))),
});

export const quizResolution = z.enum(['extra_attempt', 'marked_passed', 'unlocked_next', 'denied']);
export type QuizResolution = z.infer<typeof quizResolution>;

export const quizAttemptRequest = z.object({
  id: z.string(),
  studentName: z.string(),
  quizTitle: z.string(),
  courseName: z.string(),
  lectureTitle: z.string(),
  attemptNo: z.int(),
  autoApproved: z.boolean(),
  /** `gate_exhausted`: the learner ran out of attempts at a quiz that opens the next lecture. */
  trigger: z.nullable(z.string()),
  status: z.string(),
  resolution: z.nullable(quizResolution),
  resolvedAt: z.nullable(isoInstant),
  createdAt: isoInstant,
  /** The learner's earlier scores, oldest first. */
  scores: z.array(z.number()),
  /** The lecture the quiz keeps closed. */
  nextLectureTitle: z.nullable(z.string()),
  studentNote: z.nullable(z.string()),
});
export type QuizAttemptRequest = z.infer<typeof quizAttemptRequest>;

export const quizAttemptRequests = endpoint({
  method: 'GET',
  path: '/quiz-attempt-requests',
  query: listQuery,
  response: z.array(quizAttemptRequest),
});

export const resolveQuizAttemptRequest = endpoint({
  method: 'PATCH',
  path: '/quiz-attempt-requests/{id}',
  body: z.object({
    resolution: quizResolution,
    /** Shown to the learner; only with a refusal. */
    resolverNote: z.nullish(text().check(z.trim(), z.maxLength(1000))),
  }),
  response: quizAttemptRequest,
});

export const requestDecision = z.enum(['approved', 'denied']);

export const examAttemptRequest = z.object({
  id: z.string(),
  studentName: z.string(),
  /** Null once the test is deleted. */
  testName: z.nullable(z.string()),
  scheduleId: z.nullable(z.string()),
  startAt: z.nullable(isoInstant),
  endAt: z.nullable(isoInstant),
  status: z.string(),
  createdAt: isoInstant,
});
export type ExamAttemptRequest = z.infer<typeof examAttemptRequest>;

export const examAttemptRequests = endpoint({
  method: 'GET',
  path: '/exam-attempt-requests',
  query: listQuery,
  response: z.array(examAttemptRequest),
});

export const decideExamAttemptRequest = endpoint({
  method: 'PATCH',
  path: '/exam-attempt-requests/{id}',
  body: z.object({ status: requestDecision }),
  response: examAttemptRequest,
});

export const answerReviewRequest = z.object({
  id: z.string(),
  studentId: z.string(),
  /** The learner's full name, so the queue needs no directory of its own; null when unknown. */
  studentName: z.nullable(z.string()),
  attemptId: z.string(),
  type: z.string(),
  status: z.string(),
  createdAt: isoInstant,
});
export type AnswerReviewRequest = z.infer<typeof answerReviewRequest>;

export const answerReviewRequests = endpoint({
  method: 'GET',
  path: '/answer-review-requests',
  query: listQuery,
  response: z.array(answerReviewRequest),
});

export const decideAnswerReviewRequest = endpoint({
  method: 'PATCH',
  path: '/answer-review-requests/{id}',
  body: z.object({ status: requestDecision }),
  response: answerReviewRequest,
});
