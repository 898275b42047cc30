import type { MemberPermission, MemberRole } from '../../core/contract/organizations';

export const ROLE_LABELS: Record<MemberRole, string> = {
  student: 'Học viên',
  teacher: 'Giảng viên',
};

export const PERMISSION_LABELS: Record<MemberPermission, string> = {
  edit: 'Chỉnh sửa',
  view: 'Chỉ xem',
};

/** `{fullName} · {email}`, the way accounts are named in pickers. */
export const accountLine = (account: { fullName: string; email: string }) =>
  `${account.fullName} · ${account.email}`;
