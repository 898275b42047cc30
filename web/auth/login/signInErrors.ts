import { ApiError } from '../../core/api';

/** What a failed sign-in step leads to: the waiting screen, or a text for the form alert. */
export type SignInFailure = { pendingApproval: true } | { pendingApproval: false; message: string };

const NOT_APPROVED = 'not yet approved';

function unauthorised(error: unknown): error is ApiError {
  return error instanceof ApiError && error.statusCode === 401;
}

function show(message: string): SignInFailure {
  return { pendingApproval: false, message };
}

export function signInFailure(error: unknown): SignInFailure {
  if (unauthorised(error)) {
    if (error.message.includes(NOT_APPROVED)) return { pendingApproval: true };
    if (error.message.includes('suspended')) {
      return show('Tài khoản của bạn đã bị tạm khoá. Vui lòng liên hệ quản trị viên.');
    }
    return show('Email hoặc mật khẩu không đúng.');
  }
  if (error instanceof ApiError) return show(error.message);
  return show('Đăng nhập thất bại.');
}

export function codeFailure(error: unknown): SignInFailure {
  if (unauthorised(error)) {
    if (error.message.includes(NOT_APPROVED)) return { pendingApproval: true };
    return show('Tài khoản của bạn đã bị tạm khoá.');
  }
  if (error instanceof ApiError) return show('Mã xác thực không đúng hoặc đã hết hạn.');
  return show('Xác thực thất bại.');
}
