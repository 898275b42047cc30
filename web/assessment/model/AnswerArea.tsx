import { ArrowDown, ArrowUp, Check } from 'lucide-react';
import { Button, cn, Textarea } from '../../core/ui';
import { moveDownLabel, moveUpLabel } from './rowLabels';
import { orderedOptions, type LocalAnswer } from './answers';
import type { AttemptQuestion } from './types';

export interface AnswerAreaProps {
  question: Pick<AttemptQuestion, 'questionId' | 'type' | 'options'>;
  answer: Pick<LocalAnswer, 'selectedKeys' | 'answerText'>;
  /** A choice type's option was picked; the caller applies `chooseOption`. */
  onChoose?: (key: string) => void;
  /** An ordering row at `index` moves up (-1) or down (+1). */
  onMove?: (index: number, direction: -1 | 1) => void;
  onTextChange?: (text: string) => void;
  onTextBlur?: () => void;
  disabled?: boolean;
}

/** Where the learner answers one question, by type. Controlled: it keeps no answer itself. */
export function AnswerArea(props: AnswerAreaProps) {
  switch (props.question.type) {
    case 'single_choice':
    case 'multi_choice':
    case 'true_false':
      return <ChoiceArea {...props} />;
    case 'ordering':
      return <OrderingArea {...props} />;
    case 'fill_in':
    case 'essay':
      return <TextArea {...props} />;
  }
}

function ChoiceArea({ question, answer, onChoose, disabled }: AnswerAreaProps) {
  const multiple = question.type === 'multi_choice';
  return (
    <div role={multiple ? 'group' : 'radiogroup'} className="flex flex-col gap-2">
      {question.options.map((option) => {
        const chosen = answer.selectedKeys.includes(option.optionKey);
        return (
          <button
            key={option.optionKey}
            type="button"
            role={multiple ? 'checkbox' : 'radio'}
            aria-checked={chosen}
            disabled={disabled}
            onClick={() => onChoose?.(option.optionKey)}
            // No colour transition: the chosen state is whole in the frame after the click, and a
            // software-painted window does not repaint the rows for the length of a fade.
            className={cn(
              'flex w-full items-center gap-3 rounded-lg border px-4 py-3 text-left text-sm',
              'outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:opacity-60',
              chosen ? 'border-primary bg-primary/10' : 'hover:bg-accent/50',
            )}
          >
            <span
              aria-hidden="true"
              className={cn(
                'flex size-5 shrink-0 items-center justify-center rounded-full border',
                chosen
                  ? 'border-primary bg-primary text-primary-foreground'
                  : 'border-muted-foreground/40',
              )}
            >
              {chosen && <Check className="size-3" />}
            </span>
            <span dir="auto" className="user-text flex-1 whitespace-pre-wrap">
              {option.content}
            </span>
          </button>
        );
      })}
    </div>
  );
}

function OrderingArea({ question, answer, onMove, disabled }: AnswerAreaProps) {
  const rows = orderedOptions(question.options, answer.selectedKeys);
  return (
    <ol className="flex flex-col gap-2">
      {rows.map((option, index) => {
        const n = index + 1;
        return (
          <li
            key={option.optionKey}
            className="flex items-center gap-3 rounded-lg border px-4 py-2 text-sm"
          >
            <span className="flex size-6 shrink-0 items-center justify-center rounded-full bg-primary text-xs font-semibold text-primary-foreground">
              {n}
            </span>
            <span dir="auto" className="user-text flex-1 whitespace-pre-wrap">
              {option.content}
            </span>
            <Button
              type="button"
              variant="ghost"
              size="icon"
              aria-label={moveUpLabel(n)}
              disabled={disabled || index === 0}
              onClick={() => onMove?.(index, -1)}
            >
              <ArrowUp aria-hidden="true" />
            </Button>
            <Button
              type="button"
              variant="ghost"
              size="icon"
              aria-label={moveDownLabel(n)}
              disabled={disabled || index === rows.length - 1}
              onClick={() => onMove?.(index, 1)}
            >
              <ArrowDown aria-hidden="true" />
            </Button>
          </li>
        );
      })}
    </ol>
  );
}

function TextArea({ question, answer, onTextChange, onTextBlur, disabled }: AnswerAreaProps) {
  const essay = question.type === 'essay';
  return (
    <Textarea
      aria-label="Câu trả lời của bạn"
      rows={essay ? 10 : 2}
      placeholder={essay ? 'Nhập bài làm…' : 'Nhập đáp án…'}
      value={answer.answerText}
      disabled={disabled}
      onChange={(event) => onTextChange?.(event.target.value)}
      onBlur={() => onTextBlur?.()}
    />
  );
}
