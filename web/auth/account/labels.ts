import { format, isValid } from 'date-fns';
import { vi } from 'date-fns/locale/vi';
import { MISSING } from '../../core/dates';
import type { SignInSessionRecord } from './api';

const STATUS_LABELS: Record<string, string> = {
  pending: 'Chờ xác thực email',
  registered: 'Chờ duyệt',
  approved: 'Đã duyệt',
  active: 'Đang hoạt động',
  suspended: 'Đã khoá',
};

export function accountStatusLabel(status: string | null | undefined): string | null {
  return status ? (STATUS_LABELS[status] ?? status) : null;
}

/** "14:05 ngày 07/10/2026", or "—" for an absent or unreadable time. */
export function formatSessionTime(value: string | null | undefined): string {
  if (!value) return MISSING;
  const date = new Date(value);
  return isValid(date) ? format(date, "HH:mm 'ngày' dd/MM/yyyy", { locale: vi }) : MISSING;
}

export type SessionState = 'active' | 'expired' | 'revoked';

export function sessionState(session: SignInSessionRecord, now = Date.now()): SessionState {
  if (session.isCurrent) return 'active';
  const expires = session.expiresAt ? new Date(session.expiresAt).getTime() : Number.NaN;
  return !Number.isNaN(expires) && expires < now ? 'expired' : 'revoked';
}

export const SESSION_STATE_LABELS: Record<SessionState, string> = {
  active: 'Đang hoạt động',
  expired: 'Đã hết hạn',
  revoked: 'Đã thu hồi',
};
