import { describe, expect, it } from 'vitest';
import { formatDate, formatDateTime, parseLocalDate, toCalendarDate } from './dates';

describe('dates', () => {
  it('parses a calendar date as local midnight of that day', () => {
    const date = parseLocalDate('2025-03-09');
    expect([date?.getFullYear(), date?.getMonth(), date?.getDate(), date?.getHours()]).toEqual([
      2025, 2, 9, 0,
    ]);
    expect(toCalendarDate(date!)).toBe('2025-03-09');
  });

  it.each(['2025-02-30', '2025-13-01', '2025-3-9', '09/03/2025', '', null, undefined])(
    'rejects %j',
    (text) => {
      expect(parseLocalDate(text)).toBeNull();
    },
  );

  it.each([
    ['calendar date', '2025-03-09', '09/03/2025', '09/03/2025 00:00'],
    ['local instant', new Date(2025, 0, 5, 7, 4), '05/01/2025', '05/01/2025 07:04'],
    ['missing', null, '—', '—'],
    ['empty text', '', '—', '—'],
    ['garbage', 'not a date', '—', '—'],
    ['invalid date', new Date(Number.NaN), '—', '—'],
  ])('%s', (_name, value, date, dateTime) => {
    expect(formatDate(value)).toBe(date);
    expect(formatDateTime(value)).toBe(dateTime);
  });
});
