import { useCallback, useSyncExternalStore } from 'react';
import { isAnswered, readSavedAnswer, type AttemptQuestion, type LocalAnswer } from '../model';

export interface AnswerCounts {
  answered: number;
  flagged: number;
}

/** How a palette cell shows its question's answer, current question aside. */
export type AnswerLook = 'flagged' | 'answered' | 'open';

export function answerLook(answer: LocalAnswer | undefined): AnswerLook {
  if (!answer) return 'open';
  if (answer.flagged) return 'flagged';
  return isAnswered(answer) ? 'answered' : 'open';
}

/**
 * The attempt's answers as the learner gives them. Each question has its own listeners, so
 * an answer wakes only what shows that question (its card and palette cell) and, when the
 * totals move, what shows the totals; the rest of the screen is not rendered again.
 */
export class AnswerStore {
  private readonly answers = new Map<string, LocalAnswer>();
  private readonly listeners = new Map<string, Set<() => void>>();
  private readonly countListeners = new Set<() => void>();
  private counts: AnswerCounts = { answered: 0, flagged: 0 };

  constructor(questions: readonly AttemptQuestion[]) {
    let answered = 0;
    let flagged = 0;
    for (const question of questions) {
      const answer = readSavedAnswer(question);
      this.answers.set(question.questionId, answer);
      if (isAnswered(answer)) answered += 1;
      if (answer.flagged) flagged += 1;
    }
    this.counts = { answered, flagged };
  }

  get = (questionId: string): LocalAnswer | undefined => this.answers.get(questionId);

  getCounts = (): AnswerCounts => this.counts;

  set(questionId: string, next: LocalAnswer): void {
    const before = this.answers.get(questionId);
    if (!before || before === next) return;
    this.answers.set(questionId, next);
    const answered = Number(isAnswered(next)) - Number(isAnswered(before));
    const flagged = Number(next.flagged) - Number(before.flagged);
    for (const listener of [...(this.listeners.get(questionId) ?? [])]) listener();
    if (answered !== 0 || flagged !== 0) {
      this.counts = {
        answered: this.counts.answered + answered,
        flagged: this.counts.flagged + flagged,
      };
      for (const listener of [...this.countListeners]) listener();
    }
  }

  subscribe(questionId: string, listener: () => void): () => void {
    let set = this.listeners.get(questionId);
    if (!set) {
      set = new Set();
      this.listeners.set(questionId, set);
    }
    set.add(listener);
    return () => set.delete(listener);
  }

  subscribeCounts = (listener: () => void): (() => void) => {
    this.countListeners.add(listener);
    return () => this.countListeners.delete(listener);
  };
}

function useQuestionValue<T>(
  store: AnswerStore,
  questionId: string,
  read: (answer: LocalAnswer | undefined) => T,
): T {
  const subscribe = useCallback(
    (listener: () => void) => store.subscribe(questionId, listener),
    [store, questionId],
  );
  return useSyncExternalStore(subscribe, () => read(store.get(questionId)));
}

const EMPTY: LocalAnswer = { selectedKeys: [], answerText: '', flagged: false };
const itself = (answer: LocalAnswer | undefined) => answer ?? EMPTY;

/** One question's answer; the caller renders again only when that answer changes. */
export function useAnswer(store: AnswerStore, questionId: string): LocalAnswer {
  return useQuestionValue(store, questionId, itself);
}

/** A palette cell's look; it changes far less often than the answer behind it. */
export function useAnswerLook(store: AnswerStore, questionId: string): AnswerLook {
  return useQuestionValue(store, questionId, answerLook);
}

export function useAnswerCounts(store: AnswerStore): AnswerCounts {
  return useSyncExternalStore(store.subscribeCounts, store.getCounts);
}
