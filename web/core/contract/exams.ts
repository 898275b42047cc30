// Exam schedules and attempts, learner side.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { isoInstant, text } from './fields.js';

export const examSchedule = z.object({
  id: z.string(),
  testName: z.string(),
  /** Null: open from the start. */
  startAt: z.nullable(isoInstant),
  /** Null: no end. */
  endAt: z.nullable(isoInstant),
  /** Null: unlimited. */
  durationMin: z.nullable(z.int().check(z.nonnegative())),
  attemptLimit: z.int().check(z.nonnegative()),
});
export type ExamSchedule = z.infer<typeof examSchedule>;

export const mySchedules = endpoint({
  method: 'GET',
  path: '/me/exam-schedules',
  query: z.object({
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
  }),
  response: z.array(examSchedule),
});

export const scheduleById = endpoint({
  method: 'GET',
  path: '/exam-schedules/{scheduleId}',
  response: examSchedule,
});

export const attemptStatus = z.enum(['in_progress', 'submitted', 'graded']);

export const examAttempt = z.object({
  id: z.string(),
  scheduleId: z.string(),
  studentId: z.string(),
  status: attemptStatus,
  startedAt: isoInstant,
  submittedAt: z.nullable(isoInstant),
  scoreRaw: z.nullable(z.number()),
  scorePercent: z.nullable(z.number()),
  passed: z.nullable(z.boolean()),
});

export const questionType = z.enum([
  'single_choice',
  'multi_choice',
  'true_false',
  'ordering',
  'fill_in',
  'essay',
]);

/** An attachment as handed out with an attempt or a result. */
export const attachedMedia = z.object({
  mediaId: z.string(),
  mediaType: z.enum(['image', 'video', 'document']),
});

/** One option as a learner sees it: no correctness. */
export const deliveredOption = z.object({ optionKey: z.string(), content: z.string() });

/** A learner's answer to one question, as saved with the attempt. */
export const attemptAnswer = z.object({
  selectedKeys: z.array(z.string()),
  answerText: z.nullish(z.string()),
});

export const attemptQuestion = z.object({
  questionId: z.string(),
  type: questionType,
  content: z.string(),
  media: z.array(attachedMedia),
  /** In the order to show them. */
  options: z.array(deliveredOption),
  answerJson: z.nullable(attemptAnswer),
});

export const reviewedQuestion = z.extend(attemptQuestion, {
  /** Null while not graded. */
  isCorrect: z.nullable(z.boolean()),
  /** 0–10, or null. */
  score: z.nullable(z.number()),
});

export const attemptSheet = z.object({
  attempt: examAttempt,
  questions: z.array(attemptQuestion),
});

export const attemptResult = z.object({
  attempt: examAttempt,
  questions: z.array(reviewedQuestion),
  tagScores: z.array(z.unknown()),
});

const attemptPath = '/exam-attempts/{attemptId}';

/** The running attempt, else the latest finished one, else null. */
export const myAttempt = endpoint({
  method: 'GET',
  path: '/exam-schedules/{scheduleId}/attempts/me',
  response: z.nullable(attemptSheet),
});

export const startAttempt = endpoint({
  method: 'POST',
  path: '/exam-schedules/{scheduleId}/attempts/start',
  response: attemptSheet,
});

/**
 * One answer saved. The receipt is an empty envelope; a save counts only when that envelope came
 * back, so anything else (an empty body, a proxy's page, another record) leaves the answer queued.
 */
export const saveAnswer = endpoint({
  method: 'PUT',
  path: `${attemptPath}/answers`,
  body: z.object({
    questionId: text().check(z.minLength(1)),
    selectedKeys: z.array(text().check(z.minLength(1), z.maxLength(20))).check(z.maxLength(50)),
    answerText: z.nullish(text().check(z.maxLength(20_000))),
  }),
  response: z.null(),
});

export const submitAttempt = endpoint({
  method: 'POST',
  path: `${attemptPath}/submit`,
  response: examAttempt,
});

export const attemptResultById = endpoint({
  method: 'GET',
  path: `${attemptPath}/result`,
  response: attemptResult,
});

export const relatedItem = z.object({
  contentType: z.enum(['course', 'chapter', 'lecture']),
  contentId: z.string(),
  title: z.string(),
  courseName: z.string(),
  chapterName: z.nullable(z.string()),
});

export const tagGroup = z.object({
  tagId: z.string(),
  tagName: z.string(),
  color: z.nullable(z.string()),
  correctCount: z.int(),
  totalCount: z.int(),
  scorePercent: z.number(),
  items: z.array(relatedItem),
});

export const relatedContent = endpoint({
  method: 'GET',
  path: `${attemptPath}/related-content`,
  response: z.object({ tagGroups: z.array(tagGroup) }),
});

export const requestReview = endpoint({
  method: 'POST',
  path: `${attemptPath}/review-requests`,
  body: z.object({ type: z._default(z.enum(['review', 'regrade', 'other']), 'review') }),
  response: z.object({
    id: z.string(),
    attemptId: z.string(),
    type: z.string(),
    status: z.string(),
    createdAt: isoInstant,
  }),
});

/** A learner asks staff for one more attempt at a schedule. */
export const requestExtraAttempt = endpoint({
  method: 'POST',
  path: '/exam-attempt-requests',
  body: z.object({ scheduleId: text().check(z.minLength(1)) }),
  response: z.object({
    id: z.string(),
    scheduleId: z.string(),
    status: z.string(),
    createdAt: isoInstant,
  }),
});

/** Staff: a grader's score for one essay answer. */
export const gradeAnswer = endpoint({
  method: 'POST',
  path: `${attemptPath}/questions/{questionId}/grade`,
  body: z.object({ score: z.number().check(z.minimum(0), z.maximum(10)) }),
  response: examAttempt,
});

/** Staff: one more attempt for one learner assigned to the schedule. */
export const grantExtraAttempt = endpoint({
  method: 'POST',
  path: '/exam-schedules/{scheduleId}/student-grants/{studentId}',
  response: z.object({
    id: z.string(),
    scheduleId: z.string(),
    studentId: z.string(),
    createdAt: isoInstant,
  }),
});
