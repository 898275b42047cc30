import { describe, expect, it } from 'vitest';
import { type Question } from '../model';
import {
  editorToInput,
  newQuestionDefaults,
  questionToEditor,
  rebuildOptionsForType,
} from '../model/editor';
import {
  EXTENDED_PALETTE,
  chipColors,
  chooserValue,
  nameSlug,
  slugAfterNameChange,
  startsExtended,
  validateTagForm,
} from './tagRules';

describe('tag slug rule', () => {
  it.each([
    ['Điện tử số 2', 'dien-tu-so-2'],
    ['  Vi mạch   số  ', 'vi-mach-so'],
    ['ĐỒ ÁN — Thiết kế!', 'do-an-thiet-ke'],
    ['Mạch tương tự (CMOS)', 'mach-tuong-tu-cmos'],
    ['---', ''],
    ['Ước lượng công suất', 'uoc-luong-cong-suat'],
  ])('%s → %s', (name, slug) => {
    expect(nameSlug(name)).toBe(slug);
  });

  it('follows the name until the author types their own slug, and again when typed back', () => {
    let slug = '';
    let name = '';
    const rename = (next: string) => {
      slug = slugAfterNameChange(name, next, slug);
      name = next;
    };
    rename('Điện tử số 2');
    expect(slug).toBe('dien-tu-so-2');
    slug = 'dts';
    rename('Điện tử số 3');
    expect(slug).toBe('dts');
    slug = nameSlug(name);
    rename('Điện tử số 4');
    expect(slug).toBe('dien-tu-so-4');
  });

  it.each([
    { slug: '', error: undefined },
    { slug: 'vi-du-khoa-hoc', error: undefined },
    { slug: 'a1-b2', error: undefined },
    { slug: 'Vi-du', error: 'Slug chỉ gồm chữ thường, số và dấu gạch ngang.' },
    { slug: 'vi--du', error: 'Slug chỉ gồm chữ thường, số và dấu gạch ngang.' },
    { slug: '-vi-du', error: 'Slug chỉ gồm chữ thường, số và dấu gạch ngang.' },
    { slug: 'vi du', error: 'Slug chỉ gồm chữ thường, số và dấu gạch ngang.' },
  ])('slug "$slug" while creating', ({ slug, error }) => {
    expect(validateTagForm({ name: 'Thẻ', slug, color: '' }, true).slug).toBe(error);
    // Not editable afterwards, so not checked.
    expect(validateTagForm({ name: 'Thẻ', slug, color: '' }, false).slug).toBeUndefined();
  });

  it('wants a name', () => {
    expect(validateTagForm({ name: '   ', slug: '', color: '' }, true).name).toBe(
      'Vui lòng nhập tên thẻ.',
    );
  });
});

describe('tag colour rule', () => {
  const refused = 'Mã màu dạng #RRGGBB hoặc #RGB.';
  it.each([
    { color: '', error: undefined, chip: null },
    { color: '#ABC', error: undefined, chip: ['#AABBCC1a', '#AABBCC66', '#AABBCC'] },
    { color: '#0ea5e9', error: undefined, chip: ['#0ea5e91a', '#0ea5e966', '#0ea5e9'] },
    { color: '#abcd', error: refused, chip: null },
    { color: 'abc', error: refused, chip: null },
    { color: '#ggg', error: refused, chip: null },
    { color: '#1234567', error: refused, chip: null },
  ])('$color', ({ color, error, chip }) => {
    expect(validateTagForm({ name: 'Thẻ', slug: '', color }, true).color).toBe(error);
    const colors = chipColors(color);
    expect(colors && [colors.background, colors.border, colors.text]).toEqual(chip);
  });

  it('orders the 72 swatches by shade, then by hue', () => {
    expect(EXTENDED_PALETTE).toHaveLength(72);
    expect(EXTENDED_PALETTE.slice(0, 2)).toEqual([
      { name: 'Đỏ 1', color: '#ef4444' },
      { name: 'Hồng đỏ 1', color: '#f43f5e' },
    ]);
    expect(EXTENDED_PALETTE[18]).toEqual({ name: 'Đỏ 2', color: '#dc2626' });
    expect(EXTENDED_PALETTE[71]).toEqual({ name: 'Xám đá 4', color: '#292524' });
  });

  it.each([
    { color: '', extended: false, chooser: '#64748b' },
    { color: '#0EA5E9', extended: false, chooser: '#0EA5E9' },
    { color: '#4338ca', extended: true, chooser: '#4338ca' },
    { color: '#abc', extended: true, chooser: '#64748b' },
  ])('colour field for "$color"', ({ color, extended, chooser }) => {
    expect(startsExtended(color)).toBe(extended);
    expect(chooserValue(color)).toBe(chooser);
  });
});

describe('editor ↔ question input, all six types', () => {
  const option = (optionKey: string, content: string, position: number) => ({
    id: `o${position}`,
    optionKey,
    content,
    position,
  });
  const base = {
    id: 'q',
    content: 'Câu hỏi',
    explanation: 'Vì thế',
    difficulty: 4,
    isPublic: true,
    status: 'published' as const,
  };
  const cases: {
    question: Question;
    answers: { key: string; content: string; correct: boolean }[];
  }[] = [
    {
      question: {
        ...base,
        type: 'single_choice',
        answers: [option('A', 'AND', 0), option('B', 'OR', 1)],
        answerData: { correctKeys: ['B'] },
      },
      answers: [
        { key: 'A', content: 'AND', correct: false },
        { key: 'B', content: 'OR', correct: true },
      ],
    },
    {
      question: {
        ...base,
        type: 'multi_choice',
        answers: [option('A', 'x', 0), option('B', 'y', 1), option('C', 'z', 2)],
        answerData: { correctKeys: ['A', 'C'] },
      },
      answers: [
        { key: 'A', content: 'x', correct: true },
        { key: 'B', content: 'y', correct: false },
        { key: 'C', content: 'z', correct: true },
      ],
    },
    {
      question: {
        ...base,
        type: 'true_false',
        answers: [option('T', 'Đúng', 0), option('F', 'Sai', 1)],
        answerData: { correctKeys: ['F'] },
      },
      answers: [
        { key: 'T', content: 'Đúng', correct: false },
        { key: 'F', content: 'Sai', correct: true },
      ],
    },
    {
      question: {
        ...base,
        type: 'ordering',
        answers: [option('A', 'một', 0), option('B', 'hai', 1), option('C', 'ba', 2)],
        answerData: { correctKeys: ['A', 'B', 'C'] },
      },
      answers: [
        { key: 'A', content: 'một', correct: true },
        { key: 'B', content: 'hai', correct: true },
        { key: 'C', content: 'ba', correct: true },
      ],
    },
    {
      question: {
        ...base,
        type: 'fill_in',
        answers: [option('A', 'flip-flop', 0), option('B', 'flipflop', 1)],
        answerData: { correctKeys: ['A', 'B'] },
      },
      answers: [
        { key: 'A', content: 'flip-flop', correct: true },
        { key: 'B', content: 'flipflop', correct: true },
      ],
    },
    {
      question: { ...base, type: 'essay', answers: [], answerData: { correctKeys: [] } },
      answers: [],
    },
  ];

  it.each(cases)('$question.type survives a round trip', ({ question, answers }) => {
    const values = questionToEditor(question);
    expect(editorToInput(values, undefined, 'update')).toEqual({
      type: question.type,
      content: 'Câu hỏi',
      difficulty: 4,
      isPublic: true,
      explanation: 'Vì thế',
      answers,
    });
  });

  it.each(cases.map((c) => c.question.type))(
    '%s: an emptied explanation is left out of a new question and sent as null on a change',
    (type) => {
      const values = {
        ...newQuestionDefaults(),
        type,
        content: 'x',
        explanation: '  ',
        options: rebuildOptionsForType(type, []),
      };
      expect('explanation' in editorToInput(values)).toBe(false);
      expect(editorToInput(values, 'draft', 'update')).toMatchObject({
        explanation: null,
        status: 'draft',
      });
    },
  );
});
