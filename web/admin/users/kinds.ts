// What an account is, as the administration lists show it: kinds, states and their looks.
import type { AccountKind, AccountStatus, AdminUser } from '../../core/contract/users';

export const KIND_ORDER: readonly AccountKind[] = ['admin', 'teacher', 'user', 'student'];

export const KIND_LABELS: Record<AccountKind, string> = {
  admin: 'Quản trị viên',
  teacher: 'Giảng viên',
  user: 'Người dùng',
  student: 'Học viên',
};

const rank = (kind: AccountKind) => KIND_ORDER.indexOf(kind);

/**
 * The service's own kinds when it sent some; otherwise read from the memberships and the
 * platform role. Always in rank order, so the first is the primary kind.
 */
export function kindsOf(user: Pick<AdminUser, 'kinds' | 'memberships' | 'platformRole'>) {
  const kinds = new Set<AccountKind>();
  if (user.kinds && user.kinds.length > 0) {
    for (const kind of user.kinds) kinds.add(kind);
  } else {
    if (user.memberships.some((m) => m.role === 'student')) kinds.add('student');
    if (user.memberships.some((m) => m.role === 'teacher')) kinds.add('teacher');
    if (user.platformRole === 'admin') kinds.add('admin');
    if (kinds.size === 0) kinds.add('user');
  }
  return [...kinds].sort((a, b) => rank(a) - rank(b));
}

export const primaryKind = (user: AdminUser): AccountKind => kindsOf(user)[0] ?? 'user';

/** Rows of the chosen kinds (all rows when none is chosen), by primary kind, newest first. */
export function arrangeAccounts(users: readonly AdminUser[], chosen: readonly AccountKind[]) {
  return users
    .filter((u) => chosen.length === 0 || kindsOf(u).some((k) => chosen.includes(k)))
    .sort(
      (a, b) =>
        rank(primaryKind(a)) - rank(primaryKind(b)) ||
        Date.parse(b.createdAt) - Date.parse(a.createdAt),
    );
}

/** The kind change to send, or null when the account already is exactly that kind. */
export function kindChange(user: AdminUser, kind: AccountKind): AccountKind | null {
  const kinds = kindsOf(user);
  return kinds.length === 1 && kinds[0] === kind ? null : kind;
}

export const kindFilterLabel = (chosen: readonly AccountKind[]) =>
  chosen.length === 0
    ? 'Tất cả loại'
    : KIND_ORDER.filter((k) => chosen.includes(k))
        .map((k) => KIND_LABELS[k])
        .join(', ');

export const organizationNames = (user: AdminUser) =>
  [...new Set(user.memberships.map((m) => m.organizationName))].join(', ') || '—';

export type StatusTone = 'warning' | 'neutral' | 'info' | 'success' | 'destructive';

export const STATUS_LOOK: Record<AccountStatus, { label: string; tone: StatusTone; tip: string }> =
  {
    pending: {
      label: 'Chờ xác thực email',
      tone: 'warning',
      tip: 'Đã đăng ký nhưng chưa xác thực email. Tài khoản chưa thể đăng nhập.',
    },
    registered: {
      label: 'Chờ duyệt',
      tone: 'neutral',
      tip: 'Đã xác thực email, đang chờ quản trị viên duyệt hồ sơ.',
    },
    approved: {
      label: 'Đã duyệt',
      tone: 'info',
      tip: 'Đã được duyệt, có thể đăng nhập nhưng chưa đăng nhập lần nào.',
    },
    active: {
      label: 'Đang hoạt động',
      tone: 'success',
      tip: 'Đã đăng nhập và đang sử dụng hệ thống bình thường.',
    },
    suspended: {
      label: 'Đã khoá',
      tone: 'destructive',
      tip: 'Bị quản trị viên tạm khoá, không thể đăng nhập cho tới khi được mở khoá.',
    },
  };

export const STATUS_ORDER: readonly AccountStatus[] = [
  'pending',
  'registered',
  'approved',
  'active',
  'suspended',
];

export const ROLE_LABELS = { student: 'Học viên', teacher: 'Giảng viên', admin: 'Chủ sở hữu' };
export const PERMISSION_LABELS = { edit: 'Chỉnh sửa nội dung', view: 'Chỉ xem' };
export const platformRoleLabel = (role: AdminUser['platformRole']) =>
  role === 'admin' ? 'Quản trị viên' : 'Người dùng';
