import {
  isTextType,
  type AttemptAnswer,
  type AttemptQuestion,
  type DeliveredOption,
  type QuestionType,
} from './types';

/** Marks a question for review inside saved keys; never an option key, never sent. */
export const FLAGGED_KEY = '_flagged';

export function withoutFlag(keys: readonly string[] | null | undefined): string[] {
  return (keys ?? []).filter((key) => key !== FLAGGED_KEY);
}

/** A learner's answer as a screen holds it while the attempt runs. */
export interface LocalAnswer {
  selectedKeys: string[];
  answerText: string;
  flagged: boolean;
}

/** What PUT `/exam-attempts/{id}/answers` carries besides the question id. */
export interface AnswerPayload {
  selectedKeys: string[];
  answerText?: string;
}

/**
 * The local answer built from a saved one. An ordering question with nothing saved starts
 * from the delivered order, so it counts as answered as soon as it is shown.
 */
export function readSavedAnswer(question: AttemptQuestion): LocalAnswer {
  const saved = question.answerJson?.selectedKeys ?? [];
  const selectedKeys = withoutFlag(saved);
  const answer: LocalAnswer = {
    selectedKeys,
    answerText: isTextType(question.type) ? (question.answerJson?.answerText ?? '') : '',
    flagged: saved.includes(FLAGGED_KEY),
  };
  if (question.type === 'ordering' && selectedKeys.length === 0) {
    answer.selectedKeys = question.options.map((option) => option.optionKey);
  }
  return answer;
}

export function isAnswered(answer: Pick<AttemptAnswer, 'selectedKeys' | 'answerText'>): boolean {
  return withoutFlag(answer.selectedKeys).length > 0 || (answer.answerText ?? '').trim() !== '';
}

/** Text goes only with the text types; keys always go, possibly empty, never the flag. */
export function answerPayload(
  type: QuestionType,
  answer: Pick<LocalAnswer, 'selectedKeys' | 'answerText'>,
): AnswerPayload {
  if (isTextType(type)) return { selectedKeys: [], answerText: answer.answerText };
  return { selectedKeys: withoutFlag(answer.selectedKeys) };
}

/**
 * Keys after the learner picks `key`: single answers are replaced, multiple answers toggle
 * (added at the end in the order ticked, or removed).
 */
export function chooseOption(
  type: QuestionType,
  selected: readonly string[],
  key: string,
): string[] {
  if (type === 'multi_choice') {
    return selected.includes(key) ? selected.filter((k) => k !== key) : [...selected, key];
  }
  return [key];
}

/**
 * The ordering rows in the learner's order: the answer's keys that exist among the options,
 * then any option it leaves out, in delivered order.
 */
export function orderedOptions(
  options: readonly DeliveredOption[],
  selected: readonly string[],
): DeliveredOption[] {
  const byKey = new Map(options.map((option) => [option.optionKey, option]));
  const rows: DeliveredOption[] = [];
  const seen = new Set<string>();
  for (const key of selected) {
    const option = byKey.get(key);
    if (option && !seen.has(key)) {
      rows.push(option);
      seen.add(key);
    }
  }
  for (const option of options) if (!seen.has(option.optionKey)) rows.push(option);
  return rows;
}

export type AnswerDisplay =
  | { kind: 'none' }
  | { kind: 'text'; text: string }
  | { kind: 'sequence'; items: string[] }
  | { kind: 'list'; items: string[] };

/** How a saved answer reads on result and grading screens. */
export function answerDisplay(
  type: QuestionType,
  options: readonly DeliveredOption[],
  answer: AttemptAnswer | null | undefined,
): AnswerDisplay {
  if (!answer) return { kind: 'none' };
  if (answer.answerText) return { kind: 'text', text: answer.answerText };
  const keys = withoutFlag(answer.selectedKeys);
  if (keys.length === 0) return { kind: 'none' };
  const contentOf = new Map(options.map((option) => [option.optionKey, option.content]));
  // A key that matches no option (the option changed since) still shows, as the key itself.
  const items = keys.map((key) => contentOf.get(key) ?? key);
  return type === 'ordering' ? { kind: 'sequence', items } : { kind: 'list', items };
}

export const NO_ANSWER_TEXT = 'Không trả lời.';
