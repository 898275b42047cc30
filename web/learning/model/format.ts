import { parseLocalDate } from '../../core/dates';

/** A 1-based position as two digits: 3 → "03". */
export function pad2(position: number): string {
  return String(position).padStart(2, '0');
}

/** Whole đồng with Vietnamese grouping ("1.500.000 ₫"); nothing to pay reads "Miễn phí". */
export function formatPrice(vnd: number | null | undefined): string {
  const amount = Math.round(Number(vnd ?? 0));
  if (!Number.isFinite(amount) || amount <= 0) return 'Miễn phí';
  return `${String(amount).replace(/\B(?=(\d{3})+(?!\d))/g, '.')} ₫`;
}

/** "1h 2m 5s"; zero parts are left out, but something is always written ("0s"). */
export function compactDuration(seconds: number | null | undefined): string {
  const total = Math.max(0, Math.round(Number(seconds) || 0));
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = total % 60;
  const parts: string[] = [];
  if (h > 0) parts.push(`${h}h`);
  if (m > 0) parts.push(`${m}m`);
  if (s > 0 || parts.length === 0) parts.push(`${s}s`);
  return parts.join(' ');
}

/** "25 phút", "2 giờ", "1 giờ 5 phút" — minutes rounded, never below one minute. */
export function longDuration(seconds: number): string {
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return `${Math.max(1, minutes)} phút`;
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  return m === 0 ? `${h} giờ` : `${h} giờ ${m} phút`;
}

function localMidnight(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

/**
 * Whole days from today's local midnight to the date's, negative in the past; null when the text
 * is not a calendar date. Rounding absorbs the 23- and 25-hour days of a clock change.
 */
export function daysUntil(text: string | null | undefined, now: Date): number | null {
  const date = parseLocalDate(text);
  if (!date) return null;
  return Math.round((date.getTime() - localMidnight(now).getTime()) / 86_400_000);
}
