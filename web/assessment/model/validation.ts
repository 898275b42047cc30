import { MAX_KEY_LENGTH, normalizeKey, type OptionRow, type QuestionEditorValues } from './options';
import type { QuestionType } from './types';

export const QUESTION_MESSAGES = {
  contentRequired: 'Vui lòng nhập nội dung câu hỏi.',
  difficultyInteger: 'Độ khó phải là số nguyên.',
  difficultyRange: 'Độ khó từ 1 đến 5.',
  keyRequired: 'Vui lòng nhập ký tự đáp án.',
  keyTooLong: 'Ký tự đáp án tối đa 10 ký tự.',
  duplicateKeys: 'Các ký tự đáp án phải khác nhau.',
  essayHasAnswers: 'Câu tự luận không có đáp án.',
  trueFalseShape: 'Câu Đúng/Sai phải có đúng 2 đáp án với ký tự T và F.',
  trueFalseCorrect: 'Chọn đúng một phương án (T hoặc F) là đáp án đúng.',
  atLeastTwo: 'Cần ít nhất 2 đáp án.',
  singleCorrect: 'Chọn đúng một đáp án đúng trong danh sách.',
  multiCorrect: 'Chọn ít nhất một đáp án đúng trong danh sách.',
  orderingTooFew: 'Cần ít nhất 2 mục để sắp xếp.',
  orderingAllCorrect: 'Mọi mục trong câu sắp xếp đều là đáp án đúng.',
  fillInTooFew: 'Cần ít nhất một cách viết đúng.',
  fillInAllCorrect: 'Mọi cách viết trong câu điền khuyết đều là đáp án đúng.',
} as const;

export interface QuestionFieldErrors {
  content?: string;
  difficulty?: string;
  /** By row index; shown at the option row. */
  optionKeys: Record<number, string>;
}

export function hasFieldErrors(errors: QuestionFieldErrors): boolean {
  return (
    errors.content !== undefined ||
    errors.difficulty !== undefined ||
    Object.keys(errors.optionKeys).length > 0
  );
}

/** The per-field layer: one message under each failing field. */
export function validateQuestionFields(
  values: Pick<QuestionEditorValues, 'content' | 'difficulty' | 'options'>,
): QuestionFieldErrors {
  const errors: QuestionFieldErrors = { optionKeys: {} };
  if (values.content.trim() === '') errors.content = QUESTION_MESSAGES.contentRequired;
  const difficulty = Number(values.difficulty);
  if (!Number.isInteger(difficulty)) errors.difficulty = QUESTION_MESSAGES.difficultyInteger;
  else if (difficulty < 1 || difficulty > 5) errors.difficulty = QUESTION_MESSAGES.difficultyRange;
  values.options.forEach((row, index) => {
    const key = row.key.trim();
    // Checked on every row, blank content or not: an empty key is a typing slip either way.
    if (key === '') errors.optionKeys[index] = QUESTION_MESSAGES.keyRequired;
    else if (key.length > MAX_KEY_LENGTH) errors.optionKeys[index] = QUESTION_MESSAGES.keyTooLong;
  });
  return errors;
}

/** Rows that count: those with content after trimming. Blank rows are neither checked nor sent. */
export function filledRows<T extends Pick<OptionRow, 'content'>>(rows: readonly T[]): T[] {
  return rows.filter((row) => row.content.trim() !== '');
}

/**
 * The answer-set layer, run over the filled rows: the first failing check, or null when the
 * set is acceptable for the type.
 */
export function validateAnswerSet(type: QuestionType, rows: readonly OptionRow[]): string | null {
  const filled = filledRows(rows);
  const correct = filled.filter((row) => row.correct).length;
  if (type !== 'essay') {
    const keys = filled.map((row) => normalizeKey(row.key));
    if (new Set(keys).size !== keys.length) return QUESTION_MESSAGES.duplicateKeys;
  }
  switch (type) {
    case 'essay':
      return filled.length > 0 ? QUESTION_MESSAGES.essayHasAnswers : null;
    case 'true_false': {
      const keys = filled.map((row) => normalizeKey(row.key)).sort();
      if (filled.length !== 2 || keys[0] !== 'F' || keys[1] !== 'T') {
        return QUESTION_MESSAGES.trueFalseShape;
      }
      return correct !== 1 ? QUESTION_MESSAGES.trueFalseCorrect : null;
    }
    case 'single_choice':
      if (filled.length < 2) return QUESTION_MESSAGES.atLeastTwo;
      return correct !== 1 ? QUESTION_MESSAGES.singleCorrect : null;
    case 'multi_choice':
      if (filled.length < 2) return QUESTION_MESSAGES.atLeastTwo;
      return correct < 1 ? QUESTION_MESSAGES.multiCorrect : null;
    case 'ordering':
      if (filled.length < 2) return QUESTION_MESSAGES.orderingTooFew;
      return correct !== filled.length ? QUESTION_MESSAGES.orderingAllCorrect : null;
    case 'fill_in':
      if (filled.length < 1) return QUESTION_MESSAGES.fillInTooFew;
      return correct !== filled.length ? QUESTION_MESSAGES.fillInAllCorrect : null;
  }
}
