import { call } from '../../core/api';
import * as exams from '../../core/contract/exams';
import type { AnswerPayload } from '../model/answers';
import type { AttemptResult, AttemptSheet, ExamAttempt, ExamSchedule } from './types';

export function fetchMySchedules(signal?: AbortSignal): Promise<ExamSchedule[]> {
  return call(exams.mySchedules, { query: { limit: 100 }, signal });
}

export function fetchSchedule(scheduleId: string, signal?: AbortSignal): Promise<ExamSchedule> {
  return call(exams.scheduleById, { params: { scheduleId }, signal });
}

/** The learner's sheet for a schedule; null when there is none. */
export async function fetchMyAttempt(
  scheduleId: string,
  signal?: AbortSignal,
): Promise<AttemptSheet | null> {
  return call(exams.myAttempt, { params: { scheduleId }, signal });
}

export function startAttempt(scheduleId: string, signal?: AbortSignal): Promise<AttemptSheet> {
  return call(exams.startAttempt, { params: { scheduleId }, signal });
}

/**
 * Saves one answer; resolves only when the service acknowledged it with its envelope, so an
 * answer the client cannot read as a receipt stays queued and is sent again.
 */
export async function saveAnswer(
  attemptId: string,
  questionId: string,
  payload: AnswerPayload,
  signal?: AbortSignal,
): Promise<void> {
  await call(exams.saveAnswer, { params: { attemptId }, body: { questionId, ...payload }, signal });
}

export async function submitAttempt(attemptId: string, signal?: AbortSignal): Promise<void> {
  await call(exams.submitAttempt, { params: { attemptId }, signal });
}

export function fetchAttemptResult(
  attemptId: string,
  signal?: AbortSignal,
): Promise<AttemptResult> {
  return call(exams.attemptResultById, { params: { attemptId }, signal });
}

/** Asks staff for one more attempt at a schedule. */
export async function requestExtraAttempt(scheduleId: string): Promise<void> {
  await call(exams.requestExtraAttempt, { body: { scheduleId } });
}

/** Asks staff to review a submitted attempt. */
export async function requestReview(attemptId: string): Promise<void> {
  await call(exams.requestReview, { params: { attemptId }, body: { type: 'review' } });
}

export function fetchRelatedContent(attemptId: string, signal?: AbortSignal) {
  return call(exams.relatedContent, { params: { attemptId }, signal });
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
