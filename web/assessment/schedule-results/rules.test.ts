import { describe, expect, it } from 'vitest';
import type { StaffAttempt } from '../../core/contract/scheduleResults';
import {
  filterByStatus,
  learnerLabel,
  offersGrading,
  parseGrade,
  summaryTiles,
  tagScoreLine,
} from './rules';

describe('a grader’s score as typed', () => {
  it.each([
    ['', null],
    ['   ', null],
    ['7.5', 7.5],
    ['7,5', 7.5],
    ['0', 0],
    ['10', 10],
    ['10.5', null],
    ['-1', null],
    ['1e1', null],
    ['abc', null],
  ])('%j reads as %j', (text, score) => {
    expect(parseGrade(text)).toBe(score);
  });
});

describe('where the grading box appears', () => {
  it.each([
    ['an ungraded essay of a handed-in attempt', 'essay', null, 'submitted', true],
    ['an essay while the learner is still writing', 'essay', null, 'in_progress', false],
    ['an essay that already has its grade', 'essay', true, 'submitted', false],
    ['an ungraded choice question', 'multi_choice', null, 'submitted', false],
  ] as const)('%s → %s', (_case, type, isCorrect, status, shown) => {
    expect(offersGrading({ type, isCorrect }, status)).toBe(shown);
  });
});

const attempt = (id: string, status: StaffAttempt['status'], name: string | null) =>
  ({ id, status, studentId: `sv-${id}`, studentName: name }) as StaffAttempt;

describe('the attempt list', () => {
  const rows = [attempt('1', 'graded', 'An'), attempt('2', 'submitted', null)];

  it('filters by status on the client and names a learner by id when the name is missing', () => {
    expect(filterByStatus(rows, 'all').map((a) => a.id)).toEqual(['1', '2']);
    expect(filterByStatus(rows, 'submitted').map(learnerLabel)).toEqual(['sv-2']);
    expect(filterByStatus(rows, 'in_progress')).toEqual([]);
  });

  it('shows zeros and a dash before anything is known, and one decimal for the average', () => {
    expect(summaryTiles(undefined).map((t) => t.value)).toEqual(['0', '0', '—', '0']);
    expect(
      summaryTiles({ attempts: 5, submitted: 4, averageScore: 7.84, passCount: 3 }).map((t) => [
        t.label,
        t.value,
      ]),
    ).toEqual([
      ['Số lượt làm', '5'],
      ['Đã nộp bài', '4'],
      ['Điểm trung bình', '7.8'],
      ['Đạt yêu cầu', '3'],
    ]);
  });

  it('writes a tag line with a dash for an unknown rate', () => {
    expect(tagScoreLine({ correctCount: 2, totalCount: 3, scorePercent: 67 })).toBe(
      '2/3 câu · 67%',
    );
    expect(tagScoreLine({ correctCount: 0, totalCount: 1, scorePercent: null })).toBe(
      '0/1 câu · —',
    );
  });
});
