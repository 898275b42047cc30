import type { OptionRow, QuestionEditorValues } from './options';
import type { Question, QuestionInput, QuestionStatus } from './types';
import { filledRows } from './validation';

/** A bank question as editor values; options keep the order the service lists them in. */
export function questionToEditor(question: Question): QuestionEditorValues {
  const correctKeys = new Set(question.answerData?.correctKeys ?? []);
  const options: OptionRow[] = (question.answers ?? []).map((option) => ({
    key: option.optionKey,
    content: option.content,
    correct: correctKeys.has(option.optionKey),
  }));
  return {
    type: question.type,
    content: question.content,
    explanation: question.explanation ?? '',
    difficulty: question.difficulty,
    isPublic: question.isPublic ?? false,
    options,
  };
}

/** `QuestionInput` as sent: a change carries `explanation: null` to clear a stored one. */
export type QuestionInputBody = Omit<QuestionInput, 'explanation'> & {
  explanation?: string | null;
};

/**
 * The body sent to create or change a question. `status` is given only when the author
 * publishes the question or returns it to draft. A blank explanation is left out of a new
 * question but sent as null on a change: a change that leaves it out keeps the stored text.
 */
export function editorToInput(
  values: QuestionEditorValues,
  status?: QuestionStatus,
  purpose: 'create' | 'update' = 'create',
): QuestionInputBody {
  const input: QuestionInputBody = {
    type: values.type,
    content: values.content,
    difficulty: Number(values.difficulty),
    isPublic: values.isPublic,
    answers:
      values.type === 'essay'
        ? []
        : filledRows(values.options).map((row) => ({
            key: row.key.trim(),
            content: row.content,
            correct: row.correct,
          })),
  };
  const explanation = values.explanation.trim();
  if (explanation !== '') input.explanation = explanation;
  else if (purpose === 'update') input.explanation = null;
  if (status) input.status = status;
  return input;
}
