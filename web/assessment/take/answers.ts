import {
  FLAG_KEY,
  TEXT_TYPES,
  type AnswerPayload,
  type AttemptQuestion,
  type SavedAnswer,
} from './records';

export interface LocalAnswer {
  selectedKeys: string[];
  answerText: string;
  flagged: boolean;
}

/** The learner's answer as the screen starts from it: what was saved, review mark split off. */
export function localAnswerOf(question: AttemptQuestion): LocalAnswer {
  const saved: SavedAnswer = question.answerJson ?? {};
  const keys = Array.isArray(saved.selectedKeys) ? saved.selectedKeys : [];
  const flagged = keys.includes(FLAG_KEY);
  let selectedKeys = keys.filter((key) => key !== FLAG_KEY);
  if (question.type === 'ordering' && selectedKeys.length === 0) {
    selectedKeys = question.options.map((option) => option.optionKey);
  }
  const answerText = TEXT_TYPES.includes(question.type) ? (saved.answerText ?? '') : '';
  return { selectedKeys, answerText, flagged };
}

/** Whether the question was never given an order by a save (its delivered order has to be). */
export function needsSeededOrder(question: AttemptQuestion): boolean {
  if (question.type !== 'ordering') return false;
  const keys = question.answerJson?.selectedKeys ?? [];
  return keys.filter((key) => key !== FLAG_KEY).length === 0;
}

export function isAnswered(answer: LocalAnswer | undefined): boolean {
  if (!answer) return false;
  return answer.selectedKeys.length > 0 || answer.answerText.trim() !== '';
}

export function payloadOf(question: AttemptQuestion, answer: LocalAnswer): AnswerPayload {
  const selectedKeys = answer.selectedKeys.filter((key) => key !== FLAG_KEY);
  return TEXT_TYPES.includes(question.type)
    ? { selectedKeys: [], answerText: answer.answerText }
    : { selectedKeys };
}

/** Rows of an ordering answer: its known keys first, then options it misses, in delivered order. */
export function orderedKeys(question: AttemptQuestion, keys: readonly string[]): string[] {
  const known = new Set(question.options.map((option) => option.optionKey));
  const rows = keys.filter((key) => known.has(key));
  for (const option of question.options) {
    if (!rows.includes(option.optionKey)) rows.push(option.optionKey);
  }
  return rows;
}

/** Swaps the row at `index` with its neighbour; unchanged past either end. */
export function moveRow(keys: readonly string[], index: number, step: -1 | 1): string[] {
  const target = index + step;
  if (index < 0 || index >= keys.length || target < 0 || target >= keys.length) return [...keys];
  const next = [...keys];
  [next[index], next[target]] = [next[target]!, next[index]!];
  return next;
}

export function toggleKey(keys: readonly string[], key: string): string[] {
  return keys.includes(key) ? keys.filter((k) => k !== key) : [...keys, key];
}
