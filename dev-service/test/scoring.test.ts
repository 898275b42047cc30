import { describe, expect, it } from 'vitest';
import { attemptScore, isAnswerCorrect, isPassed } from '../src/exams/scoring.js';
import type { BankQuestion, QuestionType } from '../src/exams/types.js';

function question(type: QuestionType, options: string[], correctKeys: string[]): BankQuestion {
  return {
    id: 'q',
    orgId: 'o',
    type,
    content: '',
    explanation: null,
    difficulty: 3,
    isPublic: false,
    status: 'published',
    answers: options.map((content, position) => ({
      id: `o${position}`,
      optionKey: type === 'true_false' ? ['T', 'F'][position]! : 'ABCDEF'[position]!,
      content,
      position,
    })),
    correctKeys,
    media: [],
    tagIds: [],
    createdBy: null,
    updatedAt: 0,
  };
}

const single = question('single_choice', ['wire', 'reg', 'integer'], ['A']);
const multi = question('multi_choice', ['a', 'b', 'c', 'd'], ['A', 'C']);
const trueFalse = question('true_false', ['Đúng', 'Sai'], ['F']);
const ordering = question('ordering', ['1', '2', '3'], ['A', 'B', 'C']);
// Accepted spellings, one of them with a decomposed "ệ" and odd spacing.
const fillIn = question(
  'fill_in',
  ['Thanh ghi dịch', 'Shift  register', 'Tie\u0302\u0301ng Vie\u0323\u0302t'],
  ['A', 'B', 'C'],
);
const essay = question('essay', [], []);

const keys = (...selectedKeys: string[]) => ({ selectedKeys, answerText: null });
const text = (answerText: string) => ({ selectedKeys: [], answerText });

describe('automatic grading', () => {
  it.each([
    ['single: the key', single, keys('A'), true],
    ['single: another key', single, keys('B'), false],
    ['single: two keys', single, keys('A', 'B'), false],
    ['single: the review mark is not an answer', single, keys('_flagged', 'A'), true],
    ['true/false: the key', trueFalse, keys('F'), true],
    ['true/false: the other key', trueFalse, keys('T'), false],
    ['multi: the set in any order', multi, keys('C', 'A'), true],
    ['multi: a subset', multi, keys('A'), false],
    ['multi: a superset', multi, keys('A', 'C', 'D'), false],
    ['multi: nothing ticked', multi, keys(), false],
    ['ordering: the exact sequence', ordering, keys('A', 'B', 'C'), true],
    ['ordering: two swapped', ordering, keys('A', 'C', 'B'), false],
    ['ordering: incomplete', ordering, keys('A', 'B'), false],
    ['fill-in: as written', fillIn, text('Thanh ghi dịch'), true],
    ['fill-in: case and outer spaces', fillIn, text('  THANH GHI DỊCH \n'), true],
    ['fill-in: repeated inner spaces', fillIn, text('shift register'), true],
    ['fill-in: composed against decomposed', fillIn, text('tiếng việt'), true],
    ['fill-in: decomposed typed text', fillIn, text('Tie\u0302\u0301ng vie\u0323\u0302t'), true],
    ['fill-in: diacritics still matter', fillIn, text('thanh ghi dich'), false],
    ['fill-in: blank', fillIn, text('   '), false],
    ['fill-in: keys instead of text', fillIn, keys('A'), false],
    ['no answer saved', single, undefined, false],
    ['essay waits for a grader', essay, text('Bài làm'), null],
  ])('%s', (_name, q, answer, expected) => {
    expect(isAnswerCorrect(q, answer)).toBe(expected);
  });
});

describe('attempt score', () => {
  it.each([
    [[10, 0, 10, 10], 7.5],
    [[10, 0, 0], 3.33],
    [[10, 7.5], 8.75],
    [[10, null], null],
    [[], 0],
  ])('%j → %j', (scores, expected) => {
    expect(attemptScore(scores)).toBe(expected);
  });

  it.each([
    [5, 5, true],
    [4.99, 5, false],
    [7, null, null],
    [null, 5, null],
  ])('score %j against pass mark %j → %j', (score, pass, expected) => {
    expect(isPassed(score, pass)).toBe(expected);
  });
});
