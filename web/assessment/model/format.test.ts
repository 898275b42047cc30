import { describe, expect, it } from 'vitest';
import {
  correctnessBadge,
  formatAttemptScore,
  formatQuestionScore,
  formatScorePercent,
  passBadge,
} from './format';

describe('score and badge formats', () => {
  it.each([
    [7.5, '7.5/10', '7.5/10 điểm'],
    [10, '10.0/10', '10.0/10 điểm'],
    [6.66, '6.7/10', '6.7/10 điểm'],
    [null, '—', '—'],
    [Number.NaN, '—', '—'],
  ])('score %s', (value, attempt, question) => {
    expect(formatAttemptScore(value)).toBe(attempt);
    expect(formatQuestionScore(value)).toBe(question);
  });

  it.each([
    [80, '80%'],
    [null, '—'],
  ])('percent %s', (value, text) => expect(formatScorePercent(value)).toBe(text));

  it.each([
    [true, { label: 'Đạt', tone: 'success' }],
    [false, { label: 'Chưa đạt', tone: 'danger' }],
    [null, null],
  ])('pass flag %s', (passed, badge) => expect(passBadge(passed)).toEqual(badge));

  it.each([
    [true, { label: 'Đúng', tone: 'success' }],
    [false, { label: 'Sai', tone: 'danger' }],
    [null, { label: 'Chưa chấm', tone: 'outline' }],
  ])('correctness %s', (isCorrect, badge) => expect(correctnessBadge(isCorrect)).toEqual(badge));
});
