import type {
  AnswerReviewRequest,
  BankQuestion,
  ExamAttempt,
  ExamAttemptRequest,
  ExamSchedule,
  ExtraAttemptGrant,
  Test,
} from './types.js';

/** Development switch: answer saves fail while it lasts. */
export interface SaveFailureSwitch {
  remaining: number;
  until: number | null;
}

export class ExamStore {
  readonly questions = new Map<string, BankQuestion>();
  readonly tests = new Map<string, Test>();
  readonly schedules = new Map<string, ExamSchedule>();
  readonly attempts = new Map<string, ExamAttempt>();
  readonly grants: ExtraAttemptGrant[] = [];
  readonly attemptRequests: ExamAttemptRequest[] = [];
  readonly reviewRequests: AnswerReviewRequest[] = [];
  readonly saveFailures: SaveFailureSwitch = { remaining: 0, until: null };

  /** Every question of a test in paper order, parts first to last. */
  questionIdsOf(test: Test): string[] {
    const sorted = (refs: { questionId: string; position: number }[]) =>
      [...refs].sort((a, b) => a.position - b.position).map((r) => r.questionId);
    if (test.parts.length === 0) return sorted(test.questions);
    return [...test.parts]
      .sort((a, b) => a.position - b.position)
      .flatMap((part) => sorted(part.questions));
  }

  attemptsOf(userId: string, scheduleId: string): ExamAttempt[] {
    return [...this.attempts.values()]
      .filter((a) => a.userId === userId && a.scheduleId === scheduleId)
      .sort((a, b) => a.startedAt - b.startedAt);
  }

  grantsOf(userId: string, scheduleId: string): number {
    return this.grants.filter((g) => g.studentId === userId && g.scheduleId === scheduleId).length;
  }
}
