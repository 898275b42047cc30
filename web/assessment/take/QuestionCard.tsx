import { memo } from 'react';
import { Flag } from 'lucide-react';
import { Button } from '../../core/ui';
import {
  AnswerArea,
  EXAM_QUESTION_TYPE_LABELS,
  QuestionMediaList,
  answerPayload,
  chooseOption,
  orderedOptions,
  type AttemptQuestion,
  type LocalAnswer,
} from '../model';
import { useAnswer, type AnswerStore } from './answerStore';
import { moveRow } from './answers';
import type { SaveQueue } from './saveQueue';

/** Typing pause after which a text answer is saved. */
export const TYPING_PAUSE_MS = 800;

export interface QuestionCardProps {
  question: AttemptQuestion;
  index: number;
  total: number;
  store: AnswerStore;
  queue: SaveQueue;
  /** Kept stable by the caller, like `store` and `queue`, so answering renders this card alone. */
  onStep: (step: -1 | 1) => void;
}

/**
 * The question shown, with its answer. The answer is read from the store for this question
 * only; every change goes to the save queue at once (text after a typing pause, and the queue
 * holds it from the first keystroke, so submitting or leaving sends the last one too).
 */
export const QuestionCard = memo(function QuestionCard({
  question,
  index,
  total,
  store,
  queue,
  onStep,
}: QuestionCardProps) {
  const { questionId } = question;
  const answer = useAnswer(store, questionId);

  // Handlers read the store, not the rendered answer: two inputs before a render both count.
  const latest = () => store.get(questionId) ?? answer;
  const change = (next: LocalAnswer, delayMs = 0) => {
    store.set(questionId, next);
    queue.put(questionId, answerPayload(question.type, next), delayMs);
  };
  const onChoose = (key: string) => {
    const now = latest();
    change({ ...now, selectedKeys: chooseOption(question.type, now.selectedKeys, key) });
  };
  const onMove = (row: number, step: -1 | 1) => {
    const now = latest();
    const keys = orderedOptions(question.options, now.selectedKeys).map((o) => o.optionKey);
    change({ ...now, selectedKeys: moveRow(keys, row, step) });
  };
  const onType = (answerText: string) => change({ ...latest(), answerText }, TYPING_PAUSE_MS);
  const onTextBlur = () => queue.sendNow(questionId);
  const toggleFlag = () => {
    const now = latest();
    store.set(questionId, { ...now, flagged: !now.flagged });
  };

  return (
    // Contained: typing lays out the card alone, not the 200-cell palette beside it.
    <section className="mx-auto flex w-full max-w-3xl flex-col gap-4 self-start rounded-lg border p-5 [contain:layout_style]">
      <div className="flex items-center justify-between gap-3">
        <p className="text-sm text-muted-foreground">
          Câu {index + 1} / {total} · {EXAM_QUESTION_TYPE_LABELS[question.type]}
        </p>
        <Button
          variant="ghost"
          size="sm"
          aria-pressed={answer.flagged}
          className={answer.flagged ? 'text-warning' : 'text-muted-foreground'}
          onClick={toggleFlag}
        >
          <Flag aria-hidden="true" />
          {answer.flagged ? 'Bỏ đánh dấu' : 'Đánh dấu xem lại'}
        </Button>
      </div>
      <QuestionText content={question.content} />
      <MediaList media={question.media} />
      <AnswerArea
        key={questionId}
        question={question}
        answer={answer}
        onChoose={onChoose}
        onMove={onMove}
        onTextChange={onType}
        onTextBlur={onTextBlur}
      />
      <div className="mt-2 flex justify-between">
        <Button variant="outline" disabled={index === 0} onClick={() => onStep(-1)}>
          ← Câu trước
        </Button>
        <Button variant="outline" disabled={index === total - 1} onClick={() => onStep(1)}>
          Câu tiếp →
        </Button>
      </div>
    </section>
  );
});

// The question and its pictures stay as they are while the learner answers.
const MediaList = memo(QuestionMediaList);

const QuestionText = memo(function QuestionText({ content }: { content: string }) {
  return (
    <p dir="auto" className="user-text whitespace-pre-wrap">
      {content}
    </p>
  );
});
