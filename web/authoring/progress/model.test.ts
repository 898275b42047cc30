import { describe, expect, it } from 'vitest';
import type { CourseStudentRow, StudentAttempt } from '../../core/contract/courses';
import {
  accessLabel,
  bestAttempt,
  clockTime,
  filterStudents,
  progressPercent,
  progressState,
  scoreText,
} from './model';

function attempt(
  id: string,
  scorePercent: number | null,
  at: string,
  extra: Partial<StudentAttempt> = {},
): StudentAttempt {
  return {
    id,
    status: 'graded',
    startedAt: at,
    submittedAt: at,
    scoreRaw: scorePercent === null ? null : scorePercent / 10,
    scorePercent,
    passed: null,
    ...extra,
  };
}

describe('bestAttempt', () => {
  it.each([
    ['no attempts', [], null],
    [
      'only unscored attempts',
      [attempt('a', null, '2026-03-01T08:00:00Z', { status: 'in_progress' })],
      null,
    ],
    [
      'the highest percent wins',
      [
        attempt('a', 60, '2026-03-01T08:00:00Z'),
        attempt('b', 85, '2026-03-02T08:00:00Z'),
        attempt('c', 70, '2026-03-03T08:00:00Z'),
      ],
      'b',
    ],
    [
      'the earlier of two equal bests, whatever the list order',
      [attempt('late', 80, '2026-03-05T08:00:00Z'), attempt('early', 80, '2026-03-01T08:00:00Z')],
      'early',
    ],
    [
      'an unscored attempt never beats a scored one',
      [attempt('a', 0, '2026-03-01T08:00:00Z'), attempt('b', null, '2026-02-01T08:00:00Z')],
      'a',
    ],
    [
      'a submission time counts before the start time',
      [
        attempt('started-first', 90, '2026-03-01T08:00:00Z', {
          submittedAt: '2026-03-09T08:00:00Z',
        }),
        attempt('submitted-first', 90, '2026-03-02T08:00:00Z', {
          submittedAt: '2026-03-03T08:00:00Z',
        }),
      ],
      'submitted-first',
    ],
  ])('%s', (_, attempts, expected) => {
    expect(bestAttempt(attempts)?.id ?? null).toBe(expected);
  });
});

describe('figures of a row', () => {
  it.each([
    [0, 0, 0, 'not_started'],
    [0, 5, 0, 'not_started'],
    [1, 3, 33, 'in_progress'],
    [2, 3, 67, 'in_progress'],
    [3, 3, 100, 'completed'],
    [4, 3, 133, 'completed'],
  ])('%i of %i lectures: %i %%, %s', (completedLectures, totalLectures, percent, state) => {
    const counts = { completedLectures, totalLectures };
    expect(progressPercent(counts)).toBe(percent);
    expect(progressState(counts)).toBe(state);
  });

  it.each([
    [true, 'active', 'Đang hiệu lực', 'success'],
    [false, 'revoked', 'Đã thu hồi', 'neutral'],
    [false, 'expired', 'Hết hạn', 'neutral'],
    [false, 'active', 'Hết hạn', 'neutral'],
  ])('access active=%s status=%s reads %s', (isActive, status, text, tone) => {
    expect(accessLabel({ isActive, status })).toEqual({ text, tone });
  });

  it.each([
    [{ scoreRaw: 8.5, scorePercent: 85 }, '8.5/10 · 85%'],
    [{ scoreRaw: 7, scorePercent: 66.6 }, '7/10 · 67%'],
    [{ scoreRaw: null, scorePercent: 40 }, '—/10 · 40%'],
    [{ scoreRaw: 5, scorePercent: null }, 'Chưa có điểm'],
  ])('score %o reads %s', (score, text) => {
    expect(scoreText(score)).toBe(text);
  });

  it.each([
    [0, '0:00'],
    [65, '1:05'],
    [3605, '1:00:05'],
  ])('%i seconds read %s', (seconds, text) => {
    expect(clockTime(seconds)).toBe(text);
  });
});

function row(name: string, email: string, extra: Partial<CourseStudentRow> = {}): CourseStudentRow {
  return {
    studentId: email,
    studentName: name,
    studentEmail: email,
    isActive: true,
    status: 'active',
    type: 'grant',
    enrolledAt: '2026-03-01T08:00:00.000Z',
    termEnd: null,
    completedLectures: 1,
    totalLectures: 4,
    ...extra,
  };
}

describe('filterStudents', () => {
  const rows = [
    row('Nguyễn Văn An', 'an@lumora.vn'),
    row('Trần Thị Bình', 'binh@lumora.vn', { completedLectures: 0 }),
    row('Đỗ Đức Cường', 'cuong@lumora.vn', { completedLectures: 4 }),
    row('Lê Dũng', 'dung@lumora.vn', { isActive: false, status: 'revoked' }),
  ];
  const names = (found: CourseStudentRow[]) => found.map((r) => r.studentName);

  it.each([
    [
      'everyone active',
      { search: '', progress: 'all', showFormer: false },
      ['Nguyễn Văn An', 'Trần Thị Bình', 'Đỗ Đức Cường'],
    ],
    [
      'former learners too',
      { search: '', progress: 'all', showFormer: true },
      ['Nguyễn Văn An', 'Trần Thị Bình', 'Đỗ Đức Cường', 'Lê Dũng'],
    ],
    [
      'a name without marks',
      { search: 'do duc', progress: 'all', showFormer: false },
      ['Đỗ Đức Cường'],
    ],
    [
      'a name with marks, any case',
      { search: '  TRẦN thị ', progress: 'all', showFormer: false },
      ['Trần Thị Bình'],
    ],
    [
      'across name and e-mail',
      { search: 'an an@', progress: 'all', showFormer: false },
      ['Nguyễn Văn An'],
    ],
    ['by e-mail', { search: 'dung@', progress: 'all', showFormer: false }, []],
    [
      'by e-mail, former shown',
      { search: 'dung@', progress: 'all', showFormer: true },
      ['Lê Dũng'],
    ],
    ['not started', { search: '', progress: 'not_started', showFormer: false }, ['Trần Thị Bình']],
    [
      'in progress',
      { search: '', progress: 'in_progress', showFormer: true },
      ['Nguyễn Văn An', 'Lê Dũng'],
    ],
    ['completed', { search: '', progress: 'completed', showFormer: false }, ['Đỗ Đức Cường']],
  ] as const)('%s', (_, filters, expected) => {
    expect(names(filterStudents(rows, filters))).toEqual(expected);
  });
});
