// In-course quizzes: where the learner stands, and asking for an attempt window.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { text } from './fields.js';

export const quizAccess = z.object({
  quizTitle: z.nullable(z.string()),
  lectureId: z.string(),
  status: z.string(),
  reason: z.nullable(z.string()),
  scheduleId: z.nullable(z.string()),
  windowEnd: z.nullable(z.string()),
  cooldownUntil: z.nullable(z.string()),
  durationMin: z.nullable(z.number()),
  studentNote: z.nullable(z.string()),
  resolverNote: z.nullable(z.string()),
  resolution: z.nullable(z.string()),
  canRequest: z.boolean(),
  attemptNo: z.int(),
  autoApproveLimit: z.int(),
});

export const lectureQuizAccess = endpoint({
  method: 'GET',
  path: '/me/lectures/{lectureId}/quiz-access',
  response: quizAccess,
});

export const scheduleQuizAccess = endpoint({
  method: 'GET',
  path: '/me/quiz-access',
  query: z.object({ scheduleId: text().check(z.minLength(1)) }),
  response: quizAccess,
});

export const requestQuizAttempt = endpoint({
  method: 'POST',
  path: '/quiz-attempt-requests',
  body: z.object({
    lectureId: text().check(z.minLength(1)),
    note: z.nullish(text().check(z.trim(), z.maxLength(1000))),
  }),
  response: z.object({
    id: z.string(),
    lectureId: z.string(),
    status: z.string(),
    attemptNo: z.int(),
    windowEnd: z.nullable(z.string()),
  }),
});
