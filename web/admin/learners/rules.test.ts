import { describe, expect, it } from 'vitest';
import type { EnrollmentRow } from '../../core/contract/enrollments';
import { addToCalendarDate, vietnamToday, type CalendarUnit } from '../../core/dates';
import { grantBlocker } from './GrantEnrollmentDialog';
import {
  emptyPeriod,
  enrollmentSubtitle,
  expectedEnd,
  filterStudents,
  periodBody,
  progressText,
  renewalStart,
  revokeText,
  type Period,
} from './rules';

describe('calendar arithmetic', () => {
  it.each([
    ['2025-01-31', 1, 'month', '2025-03-03'],
    ['2024-01-31', 1, 'month', '2024-03-02'],
    ['2025-03-31', 1, 'month', '2025-05-01'],
    ['2025-12-15', 1, 'month', '2026-01-15'],
    ['2025-01-31', 13, 'month', '2026-03-03'],
    ['2025-02-28', 1, 'day', '2025-03-01'],
    ['2024-02-28', 1, 'day', '2024-02-29'],
    ['2025-12-29', 1, 'week', '2026-01-05'],
    ['2025-03-30', 3650, 'day', '2035-03-28'],
  ] as [string, number, CalendarUnit, string][])('%s + %i %s = %s', (start, n, unit, end) => {
    expect(addToCalendarDate(start, n, unit)).toBe(end);
  });

  it.each(['2025-02-30', '31/01/2025', ''])('refuses %j as a date', (text) => {
    expect(addToCalendarDate(text, 1, 'day')).toBeNull();
  });

  it.each([
    // 23:30 on 1 March in Vietnam is still 28 February in UTC.
    ['2025-02-28T16:30:00Z', '2025-02-28'],
    ['2025-02-28T17:00:00Z', '2025-03-01'],
    ['2025-12-31T17:30:00Z', '2026-01-01'],
  ])('today in Vietnam at %s is %s', (instant, day) => {
    expect(vietnamToday(Date.parse(instant))).toBe(day);
  });
});

describe('access periods', () => {
  const period = (patch: Partial<Period>): Period => ({ ...emptyPeriod('2025-01-31'), ...patch });

  it.each([
    [
      'a month from the start',
      period({}),
      { termStart: '2025-01-31', durationValue: 1, durationUnit: 'month' },
    ],
    ['no start', period({ start: '' }), { durationValue: 1, durationUnit: 'month' }],
    [
      'an end date',
      period({ mode: 'end', end: '2025-06-30' }),
      { termStart: '2025-01-31', termEnd: '2025-06-30' },
    ],
    ['no end date', period({ mode: 'end', end: '' }), { termStart: '2025-01-31', termEnd: null }],
    ['a zero duration', period({ duration: '0' }), null],
    ['a fraction', period({ duration: '1.5' }), null],
    ['too long', period({ duration: '3651' }), null],
    ['an empty duration', period({ duration: '' }), null],
  ])('sends %s', (_, value, body) => {
    expect(periodBody(value)).toEqual(body);
  });

  it('shows the end a duration leads to, from today when there is no start', () => {
    expect(expectedEnd(period({}), '2025-05-01')).toBe('2025-03-03');
    expect(expectedEnd(period({ start: '', unit: 'week', duration: '2' }), '2025-05-01')).toBe(
      '2025-05-15',
    );
    expect(expectedEnd(period({ mode: 'end' }), '2025-05-01')).toBeNull();
    expect(expectedEnd(period({ duration: 'x' }), '2025-05-01')).toBeNull();
  });

  it.each([
    ['the day after the end', { termStart: '2025-01-01', termEnd: '2025-06-30' }, '2025-07-01'],
    ['the start without an end', { termStart: '2025-01-01', termEnd: null }, '2025-01-01'],
    ['today with neither', { termStart: null, termEnd: null }, '2025-09-09'],
  ])('renews from %s', (_, row, start) => {
    expect(renewalStart(row, '2025-09-09')).toBe(start);
  });

  it.each([
    [0, true, period({}), 'Chọn ít nhất một học viên.'],
    [2, false, period({}), 'Chọn khoá học để tiếp tục.'],
    [2, true, period({ duration: '0' }), 'Nhập thời lượng hợp lệ.'],
    [2, true, period({ mode: 'end', duration: '0' }), null],
    [1, true, period({}), null],
  ])('a grant for %i learners (course %s) waits for: %j', (learners, course, value, hint) => {
    expect(grantBlocker(learners, course, value)).toBe(hint);
  });
});

describe('list texts', () => {
  const row = (patch: Partial<EnrollmentRow>): EnrollmentRow => ({
    id: 'e1',
    studentId: 's1',
    studentName: 'Trần Thị Bình',
    courseId: 'c1',
    resourceType: 'course',
    resourceTitle: 'Thiết kế số',
    type: 'grant',
    status: 'active',
    termStart: '2025-01-01',
    termEnd: null,
    ...patch,
  });

  it.each([
    [row({}), 'Khoá học · Cấp trực tiếp'],
    [
      row({ resourceType: 'chapter', type: 'class', termEnd: '2025-06-30' }),
      'Chương · Theo lớp · đến 30/06/2025',
    ],
  ])('names the grant %#', (value, text) => {
    expect(enrollmentSubtitle(value)).toBe(text);
  });

  it('quotes the title, or the type label once the content is gone', () => {
    expect(revokeText(row({}))).toBe(
      'Trần Thị Bình sẽ mất quyền truy cập "Thiết kế số" ngay lập tức.',
    );
    expect(revokeText(row({ resourceTitle: null, resourceType: 'lecture' }))).toBe(
      'Trần Thị Bình sẽ mất quyền truy cập "Bài giảng" ngay lập tức.',
    );
  });

  it.each([
    [3, 4, 75, '3/4 bài · 75%'],
    [1, 3, 33, '1/3 bài · 33%'],
    [0, 0, 0, '0/0 bài · 0%'],
  ])('progress %i of %i', (done, total, percent, text) => {
    expect(progressText(done, total)).toEqual({ percent, text });
  });

  it('searches learners by folded name, occupation label and class name', () => {
    const base = {
      status: 'active' as const,
      createdAt: '2025-01-01T00:00:00Z',
      joinedAt: '2025-01-01T00:00:00Z',
      institution: null,
    };
    const rows = [
      {
        ...base,
        userId: 'a',
        fullName: 'Nguyễn Văn An',
        email: 'an@x.vn',
        occupation: 'student' as const,
        classes: [],
      },
      {
        ...base,
        userId: 'b',
        fullName: 'Trần Bình',
        email: 'b@x.vn',
        occupation: 'employee' as const,
        classes: [{ id: 'k', name: 'Lớp VLSI', code: null }],
      },
    ];
    const ids = (q: string) => filterStudents(rows, q).map((r) => r.userId);
    expect(ids('binh')).toEqual(['b']);
    expect(ids('NGƯỜI ĐI LÀM')).toEqual(['b']);
    expect(ids('sinh vien')).toEqual(['a']);
    expect(ids('vlsi')).toEqual(['b']);
    expect(ids('  ')).toEqual(['a', 'b']);
  });
});
