import type { z } from 'zod/mini';
import type * as exams from '../../core/contract/exams';

export type { ExamSchedule } from '../../core/contract/exams';

export type ExamAttempt = z.infer<typeof exams.examAttempt>;
export type AttemptSheet = z.infer<typeof exams.attemptSheet>;
export type AttemptResult = z.infer<typeof exams.attemptResult>;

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
