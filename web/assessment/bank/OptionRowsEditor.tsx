import { useId } from 'react';
import { ArrowDown, ArrowUp, Plus, Trash2 } from 'lucide-react';
import { Button, Checkbox, Input, cn } from '../../core/ui';
import { type QuestionType } from '../model';
import {
  OPTION_RULES,
  addOptionRow,
  canAddOption,
  canRemoveOption,
  markCorrect,
  moveDownLabel,
  moveRow,
  moveUpLabel,
  removeOptionLabel,
  removeOptionRow,
  type OptionRow,
} from '../model/editor';

export interface OptionRowsEditorProps {
  type: QuestionType;
  rows: readonly OptionRow[];
  /** Every edit (row text, key, correctness, order, add, remove) hands over the new rows. */
  onRowsChange: (rows: OptionRow[]) => void;
  /** The answer-set message, shown above the rows. */
  answerSetMessage?: string | null;
  /** Field messages of the option keys, by row index. */
  keyErrors?: Readonly<Record<number, string>>;
  disabled?: boolean;
  className?: string;
}

/**
 * The option rows of a question, edited by the rules of its type. Used by the question editor
 * and by the test editor's quick-create, so both offer exactly the same controls.
 */
export function OptionRowsEditor({
  type,
  rows,
  onRowsChange,
  answerSetMessage,
  keyErrors = {},
  disabled = false,
  className,
}: OptionRowsEditorProps) {
  const baseId = useId();
  const rule = OPTION_RULES[type];
  const messageId = `${baseId}-answer-set`;

  if (type === 'essay') {
    return (
      <div className={cn('grid gap-3', className)}>
        {answerSetMessage && <AnswerSetMessage id={messageId} message={answerSetMessage} />}
        <p className="rounded-md border border-dashed p-4 text-sm text-muted-foreground">
          {rule.hint}
        </p>
      </div>
    );
  }

  const update = (index: number, patch: Partial<OptionRow>) =>
    onRowsChange(rows.map((row, i) => (i === index ? { ...row, ...patch } : row)));
  const removable = canRemoveOption(type, rows.length);

  return (
    <div className={cn('grid gap-3', className)}>
      {answerSetMessage && <AnswerSetMessage id={messageId} message={answerSetMessage} />}
      <ol className="grid gap-2" aria-describedby={answerSetMessage ? messageId : undefined}>
        {rows.map((row, index) => {
          const n = index + 1;
          const keyError = keyErrors[index];
          const keyErrorId = `${baseId}-key-${index}-error`;
          return (
            <li key={index} className="grid gap-1" data-option-row="">
              <div className="flex items-center gap-2">
                {rule.correctness === 'radio' && (
                  <input
                    type="radio"
                    name={`${baseId}-correct`}
                    checked={row.correct}
                    disabled={disabled}
                    aria-label={rule.correctLabel?.(n)}
                    onChange={() => onRowsChange(markCorrect(type, rows, index))}
                    className="size-4 shrink-0 accent-primary"
                  />
                )}
                {rule.correctness === 'checkbox' && (
                  <Checkbox
                    checked={row.correct}
                    disabled={disabled}
                    aria-label={rule.correctLabel?.(n)}
                    onCheckedChange={() => onRowsChange(markCorrect(type, rows, index))}
                  />
                )}
                {rule.numbered && (
                  <span
                    className="w-6 shrink-0 text-center text-sm text-muted-foreground tabular-nums"
                    aria-hidden="true"
                  >
                    {n}.
                  </span>
                )}
                {rule.keyField === 'editable' && (
                  <Input
                    value={row.key}
                    disabled={disabled}
                    aria-label={rule.keyLabel?.(n)}
                    aria-invalid={keyError ? true : undefined}
                    aria-describedby={keyError ? keyErrorId : undefined}
                    onChange={(event) => update(index, { key: event.target.value })}
                    className="w-16 shrink-0 text-center font-mono"
                  />
                )}
                {rule.keyField === 'fixed' && (
                  <span
                    className="flex h-9 w-10 shrink-0 items-center justify-center rounded-md border bg-muted font-mono text-sm"
                    aria-hidden="true"
                  >
                    {row.key}
                  </span>
                )}
                <Input
                  value={row.content}
                  readOnly={rule.contentReadOnly}
                  disabled={disabled}
                  placeholder={rule.placeholder(index)}
                  aria-label={`Nội dung đáp án ${n}`}
                  onChange={(event) => update(index, { content: event.target.value })}
                  className={cn('flex-1', rule.contentReadOnly && 'bg-muted')}
                />
                {rule.movable && (
                  <>
                    <Button
                      type="button"
                      variant="ghost"
                      size="icon-sm"
                      aria-label={moveUpLabel(n)}
                      disabled={disabled || index === 0}
                      onClick={() => onRowsChange(moveRow(rows, index, -1))}
                    >
                      <ArrowUp aria-hidden="true" />
                    </Button>
                    <Button
                      type="button"
                      variant="ghost"
                      size="icon-sm"
                      aria-label={moveDownLabel(n)}
                      disabled={disabled || index === rows.length - 1}
                      onClick={() => onRowsChange(moveRow(rows, index, 1))}
                    >
                      <ArrowDown aria-hidden="true" />
                    </Button>
                  </>
                )}
                {removable && (
                  <Button
                    type="button"
                    variant="ghost"
                    size="icon-sm"
                    aria-label={removeOptionLabel(n)}
                    disabled={disabled}
                    onClick={() => onRowsChange(removeOptionRow(type, rows, index))}
                  >
                    <Trash2 aria-hidden="true" />
                  </Button>
                )}
              </div>
              {keyError && (
                <p id={keyErrorId} className="text-sm text-destructive">
                  {keyError}
                </p>
              )}
            </li>
          );
        })}
      </ol>
      {rule.addLabel && canAddOption(type, rows.length) && (
        <Button
          type="button"
          variant="outline"
          size="sm"
          disabled={disabled}
          onClick={() => onRowsChange(addOptionRow(type, rows))}
          className="w-fit"
        >
          <Plus aria-hidden="true" />
          {rule.addLabel}
        </Button>
      )}
      <p className="text-sm text-muted-foreground">{rule.hint}</p>
    </div>
  );
}

function AnswerSetMessage({ id, message }: { id: string; message: string }) {
  return (
    <p
      id={id}
      role="alert"
      className="rounded-md border border-destructive/30 bg-destructive/5 px-3 py-2 text-sm text-destructive"
    >
      {message}
    </p>
  );
}
