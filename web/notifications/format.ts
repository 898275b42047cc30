import { format, isValid } from 'date-fns';
import type { NotificationCategory } from '../core/contract/notifications';
import { MISSING } from '../core/dates';

export const CATEGORY_LABELS: Record<NotificationCategory, string> = {
  system: 'Hệ thống',
  exam: 'Lịch thi',
  score: 'Điểm số',
  marketing: 'Khuyến mãi',
};

const HOUR_MS = 3_600_000;

/** How long ago, in the words of the home lists. */
export function relativeTime(createdAt: string, now: Date = new Date()): string {
  const date = new Date(createdAt);
  if (!isValid(date)) return MISSING;
  const hours = Math.floor((now.getTime() - date.getTime()) / HOUR_MS);
  if (hours < 1) return 'vài phút trước';
  if (hours < 24) return `${hours} giờ trước`;
  const days = Math.floor(hours / 24);
  if (days < 30) return `${days} ngày trước`;
  return format(date, 'dd/MM');
}

/** The inbox's time: the clock for today, the full date otherwise. */
export function inboxTime(createdAt: string, now: Date = new Date()): string {
  const date = new Date(createdAt);
  if (!isValid(date)) return MISSING;
  return sameDay(date, now) ? format(date, 'HH:mm') : format(date, 'dd/MM/yyyy HH:mm');
}

function sameDay(a: Date, b: Date): boolean {
  return (
    a.getFullYear() === b.getFullYear() &&
    a.getMonth() === b.getMonth() &&
    a.getDate() === b.getDate()
  );
}
