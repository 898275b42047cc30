import { ArrowDown, ArrowUp } from 'lucide-react';
import { Button, Textarea, cn } from '../../core/ui';
import { orderedKeys } from './answers';
import type { LocalAnswer } from './answers';
import type { AttemptQuestion } from './records';

export interface AnswerAreaProps {
  question: AttemptQuestion;
  answer: LocalAnswer;
  onChoose: (key: string) => void;
  onMove: (index: number, step: -1 | 1) => void;
  onType: (text: string) => void;
  onTextBlur: () => void;
}

export function AnswerArea({
  question,
  answer,
  onChoose,
  onMove,
  onType,
  onTextBlur,
}: AnswerAreaProps) {
  switch (question.type) {
    case 'single_choice':
    case 'multi_choice':
    case 'true_false':
      return (
        <div className="flex flex-col gap-2">
          {question.options.map((option) => {
            const chosen = answer.selectedKeys.includes(option.optionKey);
            return (
              <button
                key={option.optionKey}
                type="button"
                aria-pressed={chosen}
                onClick={() => onChoose(option.optionKey)}
                className={cn(
                  'flex w-full items-center gap-3 rounded-md border px-4 py-3 text-left text-sm transition-colors',
                  chosen ? 'border-primary bg-primary/10' : 'border-border hover:bg-muted',
                )}
              >
                <span
                  aria-hidden="true"
                  className={cn(
                    'flex size-5 shrink-0 items-center justify-center rounded-full border text-xs',
                    chosen
                      ? 'border-primary bg-primary text-primary-foreground'
                      : 'border-muted-foreground/40',
                  )}
                >
                  {chosen ? '✓' : null}
                </span>
                <span className="break-words">{option.content}</span>
              </button>
            );
          })}
        </div>
      );
    case 'ordering': {
      const rows = orderedKeys(question, answer.selectedKeys);
      const contentOf = new Map(question.options.map((o) => [o.optionKey, o.content]));
      return (
        <ol className="flex flex-col gap-2">
          {rows.map((key, index) => (
            <li key={key} className="flex items-center gap-3 rounded-md border px-3 py-2 text-sm">
              <span className="flex size-6 shrink-0 items-center justify-center rounded-full bg-primary text-xs text-primary-foreground">
                {index + 1}
              </span>
              <span className="flex-1 break-words">{contentOf.get(key)}</span>
              <Button
                variant="ghost"
                size="icon"
                aria-label={`Di chuyển mục ${index + 1} lên`}
                disabled={index === 0}
                onClick={() => onMove(index, -1)}
              >
                <ArrowUp aria-hidden="true" />
              </Button>
              <Button
                variant="ghost"
                size="icon"
                aria-label={`Di chuyển mục ${index + 1} xuống`}
                disabled={index === rows.length - 1}
                onClick={() => onMove(index, 1)}
              >
                <ArrowDown aria-hidden="true" />
              </Button>
            </li>
          ))}
        </ol>
      );
    }
    case 'fill_in':
    case 'essay':
      return (
        <Textarea
          aria-label="Câu trả lời của bạn"
          rows={question.type === 'essay' ? 10 : 2}
          placeholder={question.type === 'essay' ? 'Nhập bài làm…' : 'Nhập đáp án…'}
          value={answer.answerText}
          onChange={(event) => onType(event.target.value)}
          onBlur={onTextBlur}
        />
      );
  }
}
