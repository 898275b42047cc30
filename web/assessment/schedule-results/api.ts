import { call } from '../../core/api';
import { gradeAnswer, scheduleById } from '../../core/contract/exams';
import { attemptReview, scheduleResults } from '../../core/contract/scheduleResults';

export const resultKeys = {
  schedule: (scheduleId: string) => ['exam-schedule', scheduleId] as const,
  results: (scheduleId: string) => ['exam-schedule-results', scheduleId] as const,
  attempt: (attemptId: string) => ['exam-attempt-result', attemptId] as const,
};

export const fetchSchedule = (scheduleId: string, signal?: AbortSignal) =>
  call(scheduleById, { params: { scheduleId }, signal });

export const fetchResults = (scheduleId: string, signal?: AbortSignal) =>
  call(scheduleResults, { params: { scheduleId }, query: { limit: 100 }, signal });

export const fetchAttemptReview = (attemptId: string, signal?: AbortSignal) =>
  call(attemptReview, { params: { attemptId }, signal });

export const gradeQuestion = (attemptId: string, questionId: string, score: number) =>
  call(gradeAnswer, { params: { attemptId, questionId }, body: { score } });
