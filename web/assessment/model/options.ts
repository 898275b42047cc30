import { DEFAULT_DIFFICULTY, type QuestionType } from './types';

/** One option row of a question editor. */
export interface OptionRow {
  key: string;
  content: string;
  correct: boolean;
}

export const MAX_OPTIONS = 6;
export const MAX_KEY_LENGTH = 10;

/** "A"–"Z" for the first 26 rows, then "K27", "K28", … */
export function optionKeyFor(index: number): string {
  if (index >= 0 && index < 26) return String.fromCharCode(65 + index);
  return `K${index + 1}`;
}

/** Keys are compared the way the service compares them: trimmed, upper case. */
export function normalizeKey(key: string): string {
  return key.trim().toUpperCase();
}

/** The key for a new row: the row's own index, moving on while that key is taken. */
export function nextOptionKey(rows: readonly Pick<OptionRow, 'key'>[]): string {
  const taken = new Set(rows.map((row) => normalizeKey(row.key)));
  let index = rows.length;
  while (taken.has(normalizeKey(optionKeyFor(index)))) index += 1;
  return optionKeyFor(index);
}

const TRUE_FALSE_ROWS: readonly OptionRow[] = [
  { key: 'T', content: 'Đúng', correct: true },
  { key: 'F', content: 'Sai', correct: false },
];

function clamp(value: number, min: number, max: number): number {
  return Math.max(min, Math.min(value, max));
}

/**
 * The option rows after the author switches a question to `type`. Contents survive by
 * position, keys start again from "A", correctness follows what the new type allows.
 */
export function rebuildOptionsForType(
  type: QuestionType,
  current: readonly Pick<OptionRow, 'content'>[],
): OptionRow[] {
  if (type === 'essay') return [];
  if (type === 'true_false') return TRUE_FALSE_ROWS.map((row) => ({ ...row }));
  const n = current.length;
  let count: number;
  let correct: boolean;
  if (type === 'fill_in') {
    count = clamp(n === 0 ? 1 : n, 1, MAX_OPTIONS);
    correct = true;
  } else {
    count = clamp(n === 0 ? 4 : n, 2, MAX_OPTIONS);
    correct = type === 'ordering';
  }
  return Array.from({ length: count }, (_, index) => ({
    key: optionKeyFor(index),
    content: current[index]?.content ?? '',
    correct,
  }));
}

export interface QuestionEditorValues {
  type: QuestionType;
  content: string;
  explanation: string;
  /** Kept loose: the field may hold a typed value that is not a whole number yet. */
  difficulty: number;
  isPublic: boolean;
  options: OptionRow[];
}

export function newQuestionDefaults(): QuestionEditorValues {
  return {
    type: 'single_choice',
    content: '',
    explanation: '',
    difficulty: DEFAULT_DIFFICULTY,
    isPublic: false,
    options: ['A', 'B', 'C', 'D'].map((key) => ({ key, content: '', correct: false })),
  };
}

export type CorrectnessControl = 'radio' | 'checkbox' | 'none';
export type KeyField = 'editable' | 'fixed' | 'hidden';

/** How the option list of each type is edited. {n} in the labels is the 1-based row number. */
export interface OptionEditingRule {
  min: number;
  max: number;
  correctness: CorrectnessControl;
  keyField: KeyField;
  /** The label of a row's correctness control, if it has one. */
  correctLabel: ((n: number) => string) | null;
  keyLabel: ((n: number) => string) | null;
  placeholder: (index: number) => string;
  /** The contents are fixed ("Đúng" / "Sai"). */
  contentReadOnly: boolean;
  addLabel: string | null;
  /** Up and down buttons for reordering rows. */
  movable: boolean;
  /** The row number is shown beside the row. */
  numbered: boolean;
  hint: string;
}

const keyLabel = (n: number) => `Ký tự đáp án ${n}`;
const choicePlaceholder = (index: number) => (index === 0 ? 'Đáp án đúng' : 'Đáp án');

export const OPTION_RULES: Readonly<Record<QuestionType, OptionEditingRule>> = {
  single_choice: {
    min: 2,
    max: MAX_OPTIONS,
    correctness: 'radio',
    keyField: 'editable',
    correctLabel: (n) => `Chọn đáp án ${n} là đúng`,
    keyLabel,
    placeholder: choicePlaceholder,
    contentReadOnly: false,
    addLabel: 'Thêm đáp án',
    movable: false,
    numbered: false,
    hint: 'Đánh dấu đúng một đáp án đúng.',
  },
  multi_choice: {
    min: 2,
    max: MAX_OPTIONS,
    correctness: 'checkbox',
    keyField: 'editable',
    correctLabel: (n) => `Đánh dấu đáp án ${n} là đúng`,
    keyLabel,
    placeholder: choicePlaceholder,
    contentReadOnly: false,
    addLabel: 'Thêm đáp án',
    movable: false,
    numbered: false,
    hint: 'Đánh dấu ít nhất một đáp án đúng.',
  },
  true_false: {
    min: 2,
    max: 2,
    correctness: 'radio',
    keyField: 'fixed',
    correctLabel: (n) => `Chọn đáp án ${n} là đúng`,
    keyLabel: null,
    placeholder: (index) => (index === 0 ? 'Đúng' : 'Sai'),
    contentReadOnly: true,
    addLabel: null,
    movable: false,
    numbered: false,
    hint: 'Luôn có đúng 2 phương án T (Đúng) và F (Sai) — chọn phương án đúng.',
  },
  ordering: {
    min: 2,
    max: MAX_OPTIONS,
    correctness: 'none',
    keyField: 'hidden',
    correctLabel: null,
    keyLabel: null,
    placeholder: (index) => `Mục thứ ${index + 1}`,
    contentReadOnly: false,
    addLabel: 'Thêm mục',
    movable: true,
    numbered: false,
    hint: 'Các mục theo đúng thứ tự — sắp xếp bằng nút mũi tên.',
  },
  fill_in: {
    min: 1,
    max: MAX_OPTIONS,
    correctness: 'none',
    keyField: 'hidden',
    correctLabel: null,
    keyLabel: null,
    placeholder: (index) => (index === 0 ? 'Đáp án đúng' : 'Cách viết khác được chấp nhận'),
    contentReadOnly: false,
    addLabel: 'Thêm cách viết',
    movable: false,
    numbered: true,
    hint: 'Liệt kê mọi cách viết được chấp nhận; đáp án so khớp với văn bản học viên nhập.',
  },
  essay: {
    min: 0,
    max: 0,
    correctness: 'none',
    keyField: 'hidden',
    correctLabel: null,
    keyLabel: null,
    placeholder: () => '',
    contentReadOnly: true,
    addLabel: null,
    movable: false,
    numbered: false,
    hint: 'Câu tự luận không có đáp án sẵn — giáo viên chấm tay sau khi học viên nộp bài.',
  },
};

export { moveDownLabel, moveUpLabel } from './rowLabels';
export const removeOptionLabel = (n: number) => `Xoá đáp án ${n}`;

/** Rows can be removed while above the type's minimum; true/false rows never. */
export function canRemoveOption(type: QuestionType, rowCount: number): boolean {
  return type !== 'true_false' && rowCount > OPTION_RULES[type].min;
}

export function canAddOption(type: QuestionType, rowCount: number): boolean {
  return OPTION_RULES[type].addLabel !== null && rowCount < MAX_OPTIONS;
}

export function addOptionRow(type: QuestionType, rows: readonly OptionRow[]): OptionRow[] {
  if (!canAddOption(type, rows.length)) return [...rows];
  const correct = type === 'ordering' || type === 'fill_in';
  return [...rows, { key: nextOptionKey(rows), content: '', correct }];
}

export function removeOptionRow(
  type: QuestionType,
  rows: readonly OptionRow[],
  index: number,
): OptionRow[] {
  if (!canRemoveOption(type, rows.length)) return [...rows];
  return rows.filter((_, i) => i !== index);
}

/** Swaps a row with its neighbour; nothing happens past either end. */
export function moveRow<T>(rows: readonly T[], index: number, direction: -1 | 1): T[] {
  const target = index + direction;
  const next = [...rows];
  if (index < 0 || index >= rows.length || target < 0 || target >= rows.length) return next;
  [next[index], next[target]] = [next[target]!, next[index]!];
  return next;
}

/** A radio marks only the chosen row; a checkbox toggles it. */
export function markCorrect(
  type: QuestionType,
  rows: readonly OptionRow[],
  index: number,
): OptionRow[] {
  const control = OPTION_RULES[type].correctness;
  if (control === 'radio') return rows.map((row, i) => ({ ...row, correct: i === index }));
  if (control === 'checkbox') {
    return rows.map((row, i) => (i === index ? { ...row, correct: !row.correct } : row));
  }
  return [...rows];
}
