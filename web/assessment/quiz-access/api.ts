import { call } from '../../core/api';
import * as contract from '../../core/contract/quizAccess';
import type { QuizAccess } from './quizAccess';

export function fetchLectureQuizAccess(
  lectureId: string,
  signal?: AbortSignal,
): Promise<QuizAccess> {
  return call(contract.lectureQuizAccess, { params: { lectureId }, signal });
}

export function fetchScheduleQuizAccess(
  scheduleId: string,
  signal?: AbortSignal,
): Promise<QuizAccess> {
  return call(contract.scheduleQuizAccess, { query: { scheduleId }, signal });
}

/** Asks for an attempt window; the answer says whether it opened or waits for a teacher. */
export function requestQuizAttempt(body: { lectureId: string; note?: string }) {
  return call(contract.requestQuizAttempt, { body });
}
