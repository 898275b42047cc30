import { call } from '../../core/api';
import { attemptResultById } from '../../core/contract/exams';
import {
  answerReviewRequests,
  decideAnswerReviewRequest,
  decideExamAttemptRequest,
  examAttemptRequests,
  quizAttemptRequests,
  resolveQuizAttemptRequest,
  type QuizResolution,
} from '../../core/contract/requests';

/** Each list has a key of its own, so a decision refreshes only the list it changed. */
export const requestKeys = {
  quiz: ['quiz-requests'] as const,
  quizQueue: ['quiz-requests', 'queue'] as const,
  attempts: ['attempt-requests'] as const,
  attemptsQueue: ['attempt-requests', 'queue'] as const,
  reviews: ['answer-reviews'] as const,
  reviewsQueue: ['answer-reviews', 'queue'] as const,
};

const whole = { limit: 100 };

export const fetchQuizRequests = (signal?: AbortSignal) =>
  call(quizAttemptRequests, { query: whole, signal });
export const fetchAttemptRequests = (signal?: AbortSignal) =>
  call(examAttemptRequests, { query: whole, signal });
export const fetchReviewRequests = (signal?: AbortSignal) =>
  call(answerReviewRequests, { query: whole, signal });

export const resolveQuizRequest = (id: string, resolution: QuizResolution, reason?: string) =>
  call(resolveQuizAttemptRequest, {
    params: { id },
    body: resolution === 'denied' ? { resolution, resolverNote: reason } : { resolution },
  });

export type Decision = 'approved' | 'denied';

export const decideAttemptRequest = (id: string, status: Decision) =>
  call(decideExamAttemptRequest, { params: { id }, body: { status } });

export const decideReviewRequest = (id: string, status: Decision) =>
  call(decideAnswerReviewRequest, { params: { id }, body: { status } });

/** The schedule a reviewed attempt belongs to, read from its result. */
export const scheduleOfAttempt = async (attemptId: string) =>
  (await call(attemptResultById, { params: { attemptId } })).attempt.scheduleId;
