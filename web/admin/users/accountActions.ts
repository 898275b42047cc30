import type { AdminUser } from '../../core/contract/users';

export interface AccountAction {
  label: string;
  call: 'approve' | 'suspend' | 'unlock' | 'revoke' | 'delete';
  success: string;
  destructive?: boolean;
  confirm?: { title: string; text: string; button: string };
}

/**
 * What may be done to an account in its present state. Platform administrators are never
 * rejected, locked, unlocked or deleted from here.
 */
export function accountActions(user: AdminUser): AccountAction[] {
  const admin = user.platformRole === 'admin';
  const actions: AccountAction[] = [];
  const { status, fullName } = user;
  if (status === 'registered')
    actions.push({ label: 'Duyệt tài khoản', call: 'approve', success: 'Đã duyệt tài khoản.' });
  if (!admin && (status === 'registered' || status === 'pending'))
    actions.push({
      label: 'Từ chối',
      call: 'suspend',
      success: 'Đã từ chối đăng ký.',
      destructive: true,
      confirm: {
        title: 'Từ chối đăng ký?',
        text: `Tài khoản của ${fullName} sẽ bị khoá và không thể đăng nhập.`,
        button: 'Từ chối',
      },
    });
  if (!admin && status === 'suspended')
    actions.push({ label: 'Mở khoá', call: 'unlock', success: 'Đã mở khoá tài khoản.' });
  if (!admin && (status === 'approved' || status === 'active'))
    actions.push({
      label: 'Khoá tài khoản',
      call: 'suspend',
      success: 'Đã khoá tài khoản.',
      destructive: true,
      confirm: {
        title: 'Khoá tài khoản này?',
        text: `${fullName} sẽ không thể đăng nhập cho tới khi được mở khoá.`,
        button: 'Khoá tài khoản',
      },
    });
  actions.push({
    label: 'Thu hồi phiên đăng nhập',
    call: 'revoke',
    success: 'Đã thu hồi phiên đăng nhập.',
    confirm: {
      title: 'Thu hồi tất cả phiên đăng nhập?',
      text: `${fullName} sẽ bị đăng xuất khỏi mọi thiết bị và phải đăng nhập lại.`,
      button: 'Thu hồi',
    },
  });
  if (!admin)
    actions.push({
      label: 'Xoá tài khoản',
      call: 'delete',
      success: 'Đã xoá tài khoản.',
      destructive: true,
      confirm: {
        title: 'Xoá tài khoản này?',
        text: `Tài khoản của ${fullName} sẽ bị xoá khỏi nền tảng. Thao tác này không thể hoàn tác từ giao diện.`,
        button: 'Xoá tài khoản',
      },
    });
  return actions;
}
