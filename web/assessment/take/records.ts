// The attempt records as this screen reads them from the service.
import type { AttemptQuestion } from '../model';
import type { AttemptStatus } from '../model/format';

export interface ExamAttempt {
  id: string;
  scheduleId: string;
  studentId?: string;
  status: AttemptStatus;
  startedAt: string;
  submittedAt: string | null;
  scoreRaw: number | null;
  scorePercent: number | null;
  passed: boolean | null;
}

export interface ExamScheduleHead {
  id: string;
  testName: string;
  endAt: string | null;
  durationMin: number | null;
}

export interface AttemptSheet {
  attempt: ExamAttempt;
  questions: AttemptQuestion[];
}
