import { format, isValid } from 'date-fns';
import { vi } from 'date-fns/locale/vi';

export const MISSING = '—';

const CALENDAR_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * Parses a calendar date `YYYY-MM-DD` as local midnight. `new Date("YYYY-MM-DD")` would read it
 * as UTC midnight and show the previous day west of Greenwich.
 */
export function parseLocalDate(text: string | null | undefined): Date | null {
  if (!text) return null;
  const match = CALENDAR_DATE.exec(text);
  if (!match) return null;
  const year = Number(match[1]);
  const month = Number(match[2]);
  const day = Number(match[3]);
  const date = new Date(year, month - 1, day);
  // Rejects 2024-02-30 and friends instead of rolling over into the next month.
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) {
    return null;
  }
  return date;
}

/** Formats a local date as `YYYY-MM-DD` (the service's calendar-date form). */
export function toCalendarDate(date: Date): string {
  return format(date, 'yyyy-MM-dd');
}

type DateInput = Date | string | number | null | undefined;

function toDate(value: DateInput): Date | null {
  if (value === null || value === undefined || value === '') return null;
  if (value instanceof Date) return isValid(value) ? value : null;
  if (typeof value === 'string' && CALENDAR_DATE.test(value)) return parseLocalDate(value);
  const date = new Date(value);
  return isValid(date) ? date : null;
}

/** dd/MM/yyyy, or "—" for a missing or invalid value. */
export function formatDate(value: DateInput): string {
  const date = toDate(value);
  return date ? format(date, 'dd/MM/yyyy', { locale: vi }) : MISSING;
}

/** dd/MM/yyyy HH:mm, or "—" for a missing or invalid value. */
export function formatDateTime(value: DateInput): string {
  const date = toDate(value);
  return date ? format(date, 'dd/MM/yyyy HH:mm', { locale: vi }) : MISSING;
}

const VIETNAM_OFFSET_MS = 7 * 3600 * 1000;

/** Today's calendar date in Vietnam (UTC+7), whatever the machine's own time zone. */
export function vietnamToday(now: number = Date.now()): string {
  return new Date(now + VIETNAM_OFFSET_MS).toISOString().slice(0, 10);
}

export type CalendarUnit = 'day' | 'week' | 'month';

/**
 * A calendar date moved on by whole days, weeks or months. Months keep the day of the month and
 * roll over when the target month is shorter (31 January + 1 month = 3 March in a common year),
 * the way the service computes the last day of a grant. Null for a date that is not one.
 */
export function addToCalendarDate(date: string, amount: number, unit: CalendarUnit): string | null {
  const match = CALENDAR_DATE.exec(date);
  if (!match || parseLocalDate(date) === null) return null;
  const year = Number(match[1]);
  const month = Number(match[2]) - 1;
  const day = Number(match[3]);
  // Computed in UTC so that no time zone or summer-time change can shift the day.
  const moved =
    unit === 'month'
      ? new Date(Date.UTC(year, month + amount, day))
      : new Date(Date.UTC(year, month, day + amount * (unit === 'week' ? 7 : 1)));
  return moved.toISOString().slice(0, 10);
}
