import type { BankQuestion, SavedAnswer } from './types.js';

/** Only full marks or none for automatically graded questions. */
export const FULL_MARKS = 10;

/** How typed answers are compared: composed form, no outer or repeated spaces, any case. */
export function normaliseText(text: string): string {
  return text.normalize('NFC').trim().replace(/\s+/gu, ' ').toLowerCase().normalize('NFC');
}

const sameSet = (a: string[], b: string[]) => {
  const left = new Set(a);
  const right = new Set(b);
  return left.size === right.size && [...left].every((k) => right.has(k));
};

/**
 * Whether an answer is right; null for essays, which a grader scores by hand.
 * No answer at all counts as wrong.
 */
export function isAnswerCorrect(
  question: BankQuestion,
  answer: Pick<SavedAnswer, 'selectedKeys' | 'answerText'> | undefined,
): boolean | null {
  if (question.type === 'essay') return null;
  if (!answer) return false;
  // The review mark travels with the keys but is never part of an answer.
  const keys = answer.selectedKeys.filter((k) => k !== '_flagged');
  switch (question.type) {
    case 'single_choice':
    case 'true_false':
      return (
        keys.length === 1 &&
        question.correctKeys.length === 1 &&
        keys[0] === question.correctKeys[0]
      );
    case 'multi_choice':
      return keys.length > 0 && sameSet(keys, question.correctKeys);
    case 'ordering': {
      const correct = [...question.answers]
        .sort((a, b) => a.position - b.position)
        .map((o) => o.optionKey);
      return keys.length === correct.length && keys.every((k, i) => k === correct[i]);
    }
    case 'fill_in': {
      const typed = normaliseText(answer.answerText ?? '');
      if (typed === '') return false;
      return question.answers.some((o) => normaliseText(o.content) === typed);
    }
  }
}

/** Mean of the question scores out of 10, two decimals; null while any question is ungraded. */
export function attemptScore(scores: (number | null)[]): number | null {
  if (scores.length === 0) return 0;
  if (scores.some((s) => s === null)) return null;
  const sum = (scores as number[]).reduce((a, b) => a + b, 0);
  return Math.round((sum / scores.length) * 100) / 100;
}

export function isPassed(scoreRaw: number | null, passScore: number | null): boolean | null {
  if (scoreRaw === null || passScore === null) return null;
  return scoreRaw >= passScore;
}
