// Figures over the attempts of one schedule: counts, the average of graded scores, passes, and
// per tag how many questions were answered right across every handed-in attempt.
import type { BankQuestion, ExamAttempt } from './types.js';

export interface SummaryFigures {
  attempts: number;
  submitted: number;
  averageScore: number | null;
  passCount: number;
}

export function summarize(attempts: readonly ExamAttempt[]): SummaryFigures {
  const graded = attempts.filter((a) => a.status === 'graded' && a.scoreRaw !== null);
  const average =
    graded.length === 0
      ? null
      : Math.round((graded.reduce((sum, a) => sum + a.scoreRaw!, 0) / graded.length) * 100) / 100;
  return {
    attempts: attempts.length,
    submitted: attempts.filter((a) => a.status !== 'in_progress').length,
    averageScore: average,
    // A pass is only known once every answer has its grade.
    passCount: graded.filter((a) => a.passed === true).length,
  };
}

export interface TagFigures {
  tagId: string;
  tagName: string;
  correctCount: number;
  totalCount: number;
  scorePercent: number | null;
}

/**
 * Right answers per tag over the handed-in attempts. A question still waiting for its grade counts
 * in the total but not as right, as on the attempt itself.
 */
export function tagSummary(
  attempts: readonly ExamAttempt[],
  questionOf: (id: string) => BankQuestion | undefined,
  tagName: (id: string) => string,
): TagFigures[] {
  const byTag = new Map<string, { correct: number; total: number }>();
  for (const attempt of attempts) {
    if (attempt.status === 'in_progress') continue;
    for (const id of attempt.questionIds) {
      const question = questionOf(id);
      if (!question) continue;
      for (const tagId of question.tagIds) {
        const entry = byTag.get(tagId) ?? { correct: 0, total: 0 };
        entry.total += 1;
        if (attempt.grades.get(id)?.isCorrect) entry.correct += 1;
        byTag.set(tagId, entry);
      }
    }
  }
  return [...byTag].map(([tagId, { correct, total }]) => ({
    tagId,
    tagName: tagName(tagId),
    correctCount: correct,
    totalCount: total,
    scorePercent: total === 0 ? null : Math.round((correct / total) * 100),
  }));
}
