import { call, request } from '../../core/api';
import { mySchedules, scheduleById } from '../../core/contract/exams';
import { servicePath } from '../../core/paths';
import type { AnswerPayload } from '../model/answers';
import type { AttemptResult, AttemptSheet, ExamAttempt, ExamSchedule } from './types';

export function fetchMySchedules(signal?: AbortSignal): Promise<ExamSchedule[]> {
  return call(mySchedules, { query: { limit: 100 }, signal });
}

export function fetchSchedule(scheduleId: string, signal?: AbortSignal): Promise<ExamSchedule> {
  return call(scheduleById, { params: { scheduleId }, signal });
}

/** The learner's sheet for a schedule; null when there is none. */
export async function fetchMyAttempt(
  scheduleId: string,
  signal?: AbortSignal,
): Promise<AttemptSheet | null> {
  const sheet = await request<AttemptSheet | null>(
    servicePath('/exam-schedules/{scheduleId}/attempts/me', { scheduleId }),
    { signal },
  );
  // An answer that carries no attempt means the same as none.
  return sheet?.attempt ? sheet : null;
}

export function startAttempt(scheduleId: string, signal?: AbortSignal): Promise<AttemptSheet> {
  return request<AttemptSheet>(
    servicePath('/exam-schedules/{scheduleId}/attempts/start', { scheduleId }),
    { method: 'POST', signal },
  );
}

export async function saveAnswer(
  attemptId: string,
  questionId: string,
  payload: AnswerPayload,
  signal?: AbortSignal,
): Promise<void> {
  await request(servicePath('/exam-attempts/{attemptId}/answers', { attemptId }), {
    method: 'PUT',
    body: { questionId, ...payload },
    signal,
  });
}

export async function submitAttempt(attemptId: string, signal?: AbortSignal): Promise<void> {
  await request(servicePath('/exam-attempts/{attemptId}/submit', { attemptId }), {
    method: 'POST',
    signal,
  });
}

export function fetchAttemptResult(
  attemptId: string,
  signal?: AbortSignal,
): Promise<AttemptResult> {
  return request<AttemptResult>(servicePath('/exam-attempts/{attemptId}/result', { attemptId }), {
    signal,
  });
}

/** Asks staff for one more attempt at a schedule. */
export async function requestExtraAttempt(scheduleId: string): Promise<void> {
  await request('/exam-attempt-requests', { method: 'POST', body: { scheduleId } });
}

export type EnterOutcome =
  { kind: 'take'; sheet: AttemptSheet } | { kind: 'finished'; attempt: ExamAttempt };

export interface EnterOptions {
  /** Start a new attempt when the learner's current one is finished (the list's "Làm lại"). */
  retake?: boolean;
  signal?: AbortSignal;
}

/**
 * Resumes the running attempt of a schedule, or starts one. Always asks the service: a cached
 * sheet may belong to an attempt that another window has submitted since.
 */
export async function enterAttempt(
  scheduleId: string,
  { retake = false, signal }: EnterOptions = {},
): Promise<EnterOutcome> {
  const current = await fetchMyAttempt(scheduleId, signal);
  if (current?.attempt.status === 'in_progress') return { kind: 'take', sheet: current };
  if (current && !retake) return { kind: 'finished', attempt: current.attempt };
  try {
    return { kind: 'take', sheet: await startAttempt(scheduleId, signal) };
  } catch (startError) {
    // Another window or device may have started the attempt meanwhile.
    const again = await fetchMyAttempt(scheduleId, signal).catch(() => null);
    if (again?.attempt.status === 'in_progress') return { kind: 'take', sheet: again };
    throw startError;
  }
}
