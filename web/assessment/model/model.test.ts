import { describe, expect, it } from 'vitest';
import {
  answerDisplay,
  answerPayload,
  chooseOption,
  isAnswered,
  orderedOptions,
  readSavedAnswer,
  type AttemptQuestion,
  type QuestionType,
} from './index';
import {
  addOptionRow,
  editorToInput,
  optionKeyFor,
  QUESTION_MESSAGES as M,
  questionToEditor,
  rebuildOptionsForType,
  validateAnswerSet,
  validateQuestionFields,
  type OptionRow,
} from './editor';

const rows = (...spec: [key: string, content: string, correct?: boolean][]): OptionRow[] =>
  spec.map(([key, content, correct = false]) => ({ key, content, correct }));

describe('option keys', () => {
  it.each([
    [0, 'A'],
    [3, 'D'],
    [25, 'Z'],
    [26, 'K27'],
    [30, 'K31'],
  ])('row %i gets %s', (index, key) => expect(optionKeyFor(index)).toBe(key));

  it.each([
    ['skips a key already taken', ['A', 'B', 'D'], 'E'],
    ['compares in upper case', ['a', 'b'], 'C'],
    ['takes the row index when free', ['X', 'Y'], 'C'],
    ['moves on past several taken keys', ['A', 'c', 'D'], 'E'],
  ])('a new row %s', (_name, keys, expected) => {
    const next = addOptionRow(
      'single_choice',
      rows(...keys.map((k) => [k, 'x'] as [string, string])),
    );
    expect(next.at(-1)).toEqual({ key: expected, content: '', correct: false });
  });

  it.each([
    ['ordering', true],
    ['fill_in', true],
    ['multi_choice', false],
  ] as const)('a new %s row is correct: %s', (type, correct) => {
    expect(addOptionRow(type, rows(['A', 'a'], ['B', 'b'])).at(-1)?.correct).toBe(correct);
  });

  it('offers no new row at six rows, nor for true/false', () => {
    const six = rows(...'ABCDEF'.split('').map((k) => [k, k] as [string, string]));
    expect(addOptionRow('multi_choice', six)).toHaveLength(6);
    expect(addOptionRow('true_false', rows(['T', 'Đúng', true], ['F', 'Sai']))).toHaveLength(2);
  });
});

describe('rebuildOptionsForType', () => {
  const four = rows(['A', 'p'], ['B', 'q', true], ['C', 'r'], ['D', 's']);
  const eight = rows(...'ABCDEFGH'.split('').map((k) => [k, k.toLowerCase()] as [string, string]));

  it.each<[string, QuestionType, OptionRow[], OptionRow[]]>([
    [
      'four choices to fill-in keep contents, all correct',
      'fill_in',
      four,
      rows(['A', 'p', true], ['B', 'q', true], ['C', 'r', true], ['D', 's', true]),
    ],
    ['anything to essay drops every option', 'essay', four, []],
    [
      'nothing to single choice gives four empty rows',
      'single_choice',
      [],
      rows(['A', ''], ['B', ''], ['C', ''], ['D', '']),
    ],
    ['nothing to fill-in gives one empty correct row', 'fill_in', [], rows(['A', '', true])],
    [
      'one row to ordering pads to two, all correct',
      'ordering',
      rows(['Q', 'x']),
      rows(['A', 'x', true], ['B', '', true]),
    ],
    [
      'eight rows to ordering keep the first six',
      'ordering',
      eight,
      rows(
        ...'abcdef'
          .split('')
          .map((c, i) => [optionKeyFor(i), c, true] as [string, string, boolean]),
      ),
    ],
    [
      'any rows to true/false give T correct and F',
      'true_false',
      four,
      rows(['T', 'Đúng', true], ['F', 'Sai']),
    ],
    [
      'keys restart and correctness clears for multi choice',
      'multi_choice',
      rows(['X', 'u', true], ['Y', 'v', true]),
      rows(['A', 'u'], ['B', 'v']),
    ],
  ])('%s', (_name, type, current, expected) => {
    expect(rebuildOptionsForType(type, current)).toEqual(expected);
  });

  it('round trip single choice → fill-in → essay → single choice ends with empty rows A–D', () => {
    const fill = rebuildOptionsForType('fill_in', four);
    const essay = rebuildOptionsForType('essay', fill);
    expect(rebuildOptionsForType('single_choice', essay)).toEqual(
      rows(['A', ''], ['B', ''], ['C', ''], ['D', '']),
    );
  });
});

describe('field rules', () => {
  const base = { content: 'Câu hỏi', difficulty: 3, options: rows(['A', 'x'], ['B', 'y']) };

  it.each([
    ['blank content', { content: '   ' }, { content: M.contentRequired }],
    ['fractional difficulty', { difficulty: 2.5 }, { difficulty: M.difficultyInteger }],
    ['difficulty not a number', { difficulty: Number.NaN }, { difficulty: M.difficultyInteger }],
    ['difficulty 0', { difficulty: 0 }, { difficulty: M.difficultyRange }],
    ['difficulty 6', { difficulty: 6 }, { difficulty: M.difficultyRange }],
  ])('%s', (_name, change, expected) => {
    expect(validateQuestionFields({ ...base, ...change })).toMatchObject(expected);
  });

  it('checks every key, blank content or not', () => {
    const errors = validateQuestionFields({
      ...base,
      options: rows(['A', 'x'], [' ', ''], ['ABCDEFGHIJK', 'z'], [' ABCDEFGHIJ ', 'w']),
    });
    expect(errors.optionKeys).toEqual({ 1: M.keyRequired, 2: M.keyTooLong });
  });

  it('passes a sound question', () => {
    expect(validateQuestionFields(base)).toEqual({ optionKeys: {} });
  });
});

describe('validateAnswerSet', () => {
  it.each<[string, QuestionType, OptionRow[], string | null]>([
    [
      'duplicate keys in any case',
      'multi_choice',
      rows(['A', 'x', true], ['B', 'y'], ['a', 'z']),
      M.duplicateKeys,
    ],
    [
      'a duplicate key on a blank row is ignored',
      'multi_choice',
      rows(['A', 'x', true], ['B', 'y'], ['a', ' ']),
      null,
    ],
    [
      'duplicates are checked before the type rules',
      'single_choice',
      rows([' b', 'x'], ['B', 'y']),
      M.duplicateKeys,
    ],
    ['essay with a filled row', 'essay', rows(['A', 'x']), M.essayHasAnswers],
    ['essay with only blank rows', 'essay', rows(['A', ' ']), null],
    ['true/false with one row', 'true_false', rows(['T', 'Đúng', true]), M.trueFalseShape],
    [
      'true/false with other keys',
      'true_false',
      rows(['T', 'Đúng', true], ['S', 'Sai']),
      M.trueFalseShape,
    ],
    [
      'true/false with both correct',
      'true_false',
      rows(['T', 'Đúng', true], ['F', 'Sai', true]),
      M.trueFalseCorrect,
    ],
    [
      'true/false with none correct',
      'true_false',
      rows(['T', 'Đúng'], ['F', 'Sai']),
      M.trueFalseCorrect,
    ],
    ['true/false sound', 'true_false', rows(['T', 'Đúng'], ['F', 'Sai', true]), null],
    [
      'single choice with one filled row',
      'single_choice',
      rows(['A', 'x', true], ['B', '']),
      M.atLeastTwo,
    ],
    [
      'single choice with two correct',
      'single_choice',
      rows(['A', 'x', true], ['B', 'y', true]),
      M.singleCorrect,
    ],
    [
      'single choice whose correct row is blank',
      'single_choice',
      rows(['A', 'x'], ['B', 'y'], ['C', '', true]),
      M.singleCorrect,
    ],
    ['single choice sound', 'single_choice', rows(['A', 'x'], ['B', 'y', true]), null],
    ['multi choice with one row', 'multi_choice', rows(['A', 'x', true]), M.atLeastTwo],
    [
      'multi choice with none correct',
      'multi_choice',
      rows(['A', 'x'], ['B', 'y']),
      M.multiCorrect,
    ],
    [
      'multi choice with all correct',
      'multi_choice',
      rows(['A', 'x', true], ['B', 'y', true]),
      null,
    ],
    ['ordering with one item', 'ordering', rows(['A', 'x', true]), M.orderingTooFew],
    [
      'ordering with an item not correct',
      'ordering',
      rows(['A', 'x', true], ['B', 'y']),
      M.orderingAllCorrect,
    ],
    ['ordering sound', 'ordering', rows(['A', 'x', true], ['B', 'y', true]), null],
    ['fill-in with nothing filled', 'fill_in', rows(['A', ' ', true]), M.fillInTooFew],
    [
      'fill-in with a spelling not correct',
      'fill_in',
      rows(['A', 'x', true], ['B', 'y']),
      M.fillInAllCorrect,
    ],
    ['fill-in sound', 'fill_in', rows(['A', 'x', true]), null],
  ])('%s', (_name, type, options, expected) => {
    expect(validateAnswerSet(type, options)).toBe(expected);
  });
});

describe('editor and question input', () => {
  const values = {
    type: 'multi_choice' as QuestionType,
    content: '  Nội dung  ',
    explanation: '   ',
    difficulty: 4,
    isPublic: true,
    options: rows([' A ', ' x ', true], ['B', ''], ['a', '   '], ['C', 'z']),
  };

  it('drops blank rows and a blank explanation, trims keys, keeps content as typed', () => {
    expect(editorToInput(values)).toEqual({
      type: 'multi_choice',
      content: '  Nội dung  ',
      difficulty: 4,
      isPublic: true,
      answers: [
        { key: 'A', content: ' x ', correct: true },
        { key: 'C', content: 'z', correct: false },
      ],
    });
  });

  it('sends a trimmed explanation and the status only when given', () => {
    const input = editorToInput({ ...values, explanation: ' vì thế ' }, 'published');
    expect(input.explanation).toBe('vì thế');
    expect(input.status).toBe('published');
  });

  it('sends no answers for an essay even with leftover rows', () => {
    expect(editorToInput({ ...values, type: 'essay' }).answers).toEqual([]);
  });

  it('sends exactly T/Đúng and F/Sai for true/false', () => {
    const options = rebuildOptionsForType('true_false', []);
    expect(editorToInput({ ...values, type: 'true_false', options }).answers).toEqual([
      { key: 'T', content: 'Đúng', correct: true },
      { key: 'F', content: 'Sai', correct: false },
    ]);
  });

  it('reads a bank question in the service order, marking correct keys', () => {
    const editor = questionToEditor({
      id: 'q',
      type: 'single_choice',
      content: 'c',
      explanation: null,
      difficulty: 2,
      status: 'draft',
      answers: [
        { id: '2', optionKey: 'B', content: 'b', position: 1 },
        { id: '1', optionKey: 'A', content: 'a', position: 0 },
      ],
      answerData: { correctKeys: ['A'] },
    });
    expect(editor).toMatchObject({ explanation: '', isPublic: false, difficulty: 2 });
    expect(editor.options).toEqual(rows(['B', 'b'], ['A', 'a', true]));
  });
});

const question = (
  type: QuestionType,
  answerJson: AttemptQuestion['answerJson'],
): AttemptQuestion => ({
  questionId: 'q1',
  type,
  content: 'c',
  media: [],
  options: [
    { optionKey: 'A', content: 'Một' },
    { optionKey: 'B', content: 'Hai' },
    { optionKey: 'C', content: 'Ba' },
  ],
  answerJson,
});

describe('learner answers', () => {
  it.each([
    [
      'a flagged single choice',
      'single_choice',
      { selectedKeys: ['_flagged', 'B'] },
      { selectedKeys: ['B'], answerText: '', flagged: true },
    ],
    [
      'an unsaved ordering takes the delivered order',
      'ordering',
      null,
      { selectedKeys: ['A', 'B', 'C'], answerText: '', flagged: false },
    ],
    [
      'an ordering saved as only the flag takes the delivered order',
      'ordering',
      { selectedKeys: ['_flagged'] },
      { selectedKeys: ['A', 'B', 'C'], answerText: '', flagged: true },
    ],
    [
      'text is kept for essays',
      'essay',
      { selectedKeys: [], answerText: 'bài' },
      { selectedKeys: [], answerText: 'bài', flagged: false },
    ],
    [
      'text is ignored for choices',
      'multi_choice',
      { selectedKeys: ['A'], answerText: 'x' },
      { selectedKeys: ['A'], answerText: '', flagged: false },
    ],
  ] as const)('reads %s', (_name, type, saved, expected) => {
    expect(
      readSavedAnswer(
        question(type, saved ? { ...saved, selectedKeys: [...saved.selectedKeys] } : null),
      ),
    ).toEqual(expected);
  });

  it.each([
    ['single replaces', 'single_choice', ['A'], 'B', ['B']],
    ['single again keeps', 'single_choice', ['A'], 'A', ['A']],
    ['true/false replaces', 'true_false', ['T'], 'F', ['F']],
    ['multi adds at the end', 'multi_choice', ['C'], 'A', ['C', 'A']],
    ['multi removes a ticked key', 'multi_choice', ['C', 'A'], 'C', ['A']],
    ['multi may become empty', 'multi_choice', ['A'], 'A', []],
  ] as const)('choosing: %s', (_name, type, before, key, after) => {
    expect(chooseOption(type, before, key)).toEqual(after);
  });

  it.each([
    ['empty keys', { selectedKeys: [] }, false],
    ['only the flag', { selectedKeys: ['_flagged'] }, false],
    ['blank text', { selectedKeys: [], answerText: '  \n' }, false],
    ['a key', { selectedKeys: ['A'] }, true],
    ['text', { selectedKeys: [], answerText: ' x ' }, true],
  ])('%s counts as answered: %s', (_name, answer, expected) => {
    expect(isAnswered(answer)).toBe(expected);
  });

  it('sends text only for text types and never the flag', () => {
    expect(answerPayload('fill_in', { selectedKeys: ['A'], answerText: 'x' })).toEqual({
      selectedKeys: [],
      answerText: 'x',
    });
    expect(
      answerPayload('single_choice', { selectedKeys: ['_flagged', 'B'], answerText: 'x' }),
    ).toEqual({ selectedKeys: ['B'] });
  });

  it('orders rows by the answer, then leftover options, skipping unknown keys', () => {
    const options = question('ordering', null).options;
    expect(orderedOptions(options, ['C', 'Z', 'A']).map((o) => o.optionKey)).toEqual([
      'C',
      'A',
      'B',
    ]);
  });
});

describe('answer display', () => {
  const options = question('single_choice', null).options;
  it.each([
    ['no answer', 'single_choice', null, { kind: 'none' }],
    ['only the flag', 'single_choice', { selectedKeys: ['_flagged'] }, { kind: 'none' }],
    [
      'text with line breaks',
      'essay',
      { selectedKeys: [], answerText: 'a\nb' },
      { kind: 'text', text: 'a\nb' },
    ],
    [
      'flagged choice',
      'single_choice',
      { selectedKeys: ['_flagged', 'B'] },
      { kind: 'list', items: ['Hai'] },
    ],
    [
      'ordering with a vanished key',
      'ordering',
      { selectedKeys: ['C', 'X', 'A'] },
      { kind: 'sequence', items: ['Ba', 'X', 'Một'] },
    ],
    [
      'multi choice in ticked order',
      'multi_choice',
      { selectedKeys: ['C', 'A'] },
      { kind: 'list', items: ['Ba', 'Một'] },
    ],
  ] as const)('%s', (_name, type, answer, expected) => {
    expect(
      answerDisplay(
        type,
        options,
        answer ? { ...answer, selectedKeys: [...answer.selectedKeys] } : null,
      ),
    ).toEqual(expected);
  });
});
