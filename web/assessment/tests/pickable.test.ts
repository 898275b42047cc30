import { describe, expect, it } from 'vitest';
import type { Question } from '../model';
import { pickable } from './QuestionPicker';

const q = (id: string, content: string, extra: Partial<Question> = {}): Question => ({
  id,
  type: 'single_choice',
  content,
  difficulty: 3,
  status: 'published',
  ...extra,
});

const BANK = [
  q('1', 'Mạch tổ hợp là gì?'),
  q('2', 'Điện trở mắc nối tiếp', { type: 'essay', difficulty: 5, tagIds: ['t-dien'] }),
  q('3', 'Flip-flop D lưu được mấy bit?', { tagIds: ['t-so'] }),
  q('4', 'Mạch tuần tự khác mạch tổ hợp ở đâu?', { difficulty: 1 }),
];
const ALL = { search: '', type: 'all', difficulty: 'all', tagId: 'all' };

describe('questions the picker offers', () => {
  it.each([
    ['nothing asked', {}, new Set<string>(), ['1', '2', '3', '4']],
    // Typed without accents, or with other case and spaces around, as the rest of the app folds.
    ['a search without accents', { search: '  mach to hop ' }, new Set<string>(), ['1', '4']],
    ['a search with đ typed as d', { search: 'dien tro' }, new Set<string>(), ['2']],
    ['a search in capitals', { search: 'FLIP-FLOP' }, new Set<string>(), ['3']],
    ['questions already in the test', {}, new Set(['1', '3']), ['2', '4']],
    ['a type', { type: 'essay' }, new Set<string>(), ['2']],
    ['a difficulty', { difficulty: '1' }, new Set<string>(), ['4']],
    ['a tag', { tagId: 't-so' }, new Set<string>(), ['3']],
    ['a search and a difficulty', { search: 'mach', difficulty: '3' }, new Set<string>(), ['1']],
  ])('%s', (_, filter, taken, ids) => {
    expect(pickable(BANK, taken, { ...ALL, ...filter }).map((x) => x.id)).toEqual(ids);
  });
});
