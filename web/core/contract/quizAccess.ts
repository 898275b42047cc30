// In-course quizzes: where the learner stands, and asking for an attempt window.
import { z } from 'zod';
import { endpoint } from './endpoint.js';
import { text } from './fields.js';

export const quizAccess = z.object({
  quizTitle: z.string().nullable(),
  lectureId: z.string(),
  status: z.string(),
  reason: z.string().nullable(),
  scheduleId: z.string().nullable(),
  windowEnd: z.string().nullable(),
  cooldownUntil: z.string().nullable(),
  durationMin: z.number().nullable(),
  studentNote: z.string().nullable(),
  resolverNote: z.string().nullable(),
  resolution: z.string().nullable(),
  canRequest: z.boolean(),
  attemptNo: z.number().int(),
  autoApproveLimit: z.number().int(),
});

export const lectureQuizAccess = endpoint({
  method: 'GET',
  path: '/me/lectures/{lectureId}/quiz-access',
  response: quizAccess,
});

export const scheduleQuizAccess = endpoint({
  method: 'GET',
  path: '/me/quiz-access',
  query: z.object({ scheduleId: text().min(1) }),
  response: quizAccess,
});

export const requestQuizAttempt = endpoint({
  method: 'POST',
  path: '/quiz-attempt-requests',
  body: z.object({ lectureId: text().min(1), note: text().trim().max(1000).nullish() }),
  response: z.object({
    id: z.string(),
    lectureId: z.string(),
    status: z.string(),
    attemptNo: z.number().int(),
    windowEnd: z.string().nullable(),
  }),
});
