import { FLAGGED_KEY, type AttemptQuestion } from '../model';

/** Whether the question was never given an order by a save (its delivered order has to be). */
export function needsSeededOrder(question: AttemptQuestion): boolean {
  if (question.type !== 'ordering') return false;
  const keys = question.answerJson?.selectedKeys ?? [];
  return keys.filter((key) => key !== FLAGGED_KEY).length === 0;
}

/** Swaps the row at `index` with its neighbour; unchanged past either end. */
export function moveRow(keys: readonly string[], index: number, step: -1 | 1): string[] {
  const target = index + step;
  if (index < 0 || index >= keys.length || target < 0 || target >= keys.length) return [...keys];
  const next = [...keys];
  [next[index], next[target]] = [next[target]!, next[index]!];
  return next;
}
