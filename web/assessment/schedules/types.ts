import type { AttemptStatus } from '../model/format';
import type { AttemptQuestion, ReviewedQuestion } from '../model/types';

export type { ExamSchedule } from '../../core/contract/exams';

export interface ExamAttempt {
  id: string;
  scheduleId: string;
  studentId: string;
  status: AttemptStatus;
  startedAt: string;
  submittedAt: string | null;
  scoreRaw: number | null;
  scorePercent: number | null;
  passed: boolean | null;
}

export interface AttemptSheet {
  attempt: ExamAttempt;
  questions: AttemptQuestion[];
}

export interface AttemptResult {
  attempt: ExamAttempt;
  questions: ReviewedQuestion[];
  tagScores: unknown[];
}

export type ExamScheduleState = 'upcoming' | 'ongoing' | 'ended';

export const SCHEDULE_STATE_LABELS: Readonly<Record<ExamScheduleState, string>> = {
  ongoing: 'Đang diễn ra',
  upcoming: 'Sắp diễn ra',
  ended: 'Đã kết thúc',
};

/** Navigation state handed to the take screen. */
export interface TakeNavigationState {
  /** The learner asked for a new attempt: start one when the current attempt is finished. */
  retake?: boolean;
}

export const takePath = (scheduleId: string) => `/exams/${encodeURIComponent(scheduleId)}/take`;
export const resultPath = (attemptId: string) =>
  `/exams/attempts/${encodeURIComponent(attemptId)}/result`;
