import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api';
import { codeFailure, signInFailure } from './signInErrors';

const api = (statusCode: number, message: string) =>
  new ApiError({ statusCode, error: 'Error', message });

// The two steps word the same refusal differently: the code step has no hint to call an admin.
describe.each([
  [
    'password step',
    signInFailure,
    {
      suspended: 'Tài khoản của bạn đã bị tạm khoá. Vui lòng liên hệ quản trị viên.',
      other401: 'Email hoặc mật khẩu không đúng.',
      otherApi: 'Too many devices',
      unknown: 'Đăng nhập thất bại.',
    },
  ],
  [
    'code step',
    codeFailure,
    {
      suspended: 'Tài khoản của bạn đã bị tạm khoá.',
      other401: 'Tài khoản của bạn đã bị tạm khoá.',
      otherApi: 'Mã xác thực không đúng hoặc đã hết hạn.',
      unknown: 'Xác thực thất bại.',
    },
  ],
])('failures of the %s', (_step, failure, texts) => {
  it.each([
    ['suspended', api(401, 'Account is suspended'), texts.suspended],
    ['other 401', api(401, 'Invalid credentials'), texts.other401],
    ['other service error', api(422, 'Too many devices'), texts.otherApi],
    ['failure outside the service', new Error('store unavailable'), texts.unknown],
  ])('%s', (_name, error, text) => {
    expect(failure(error)).toEqual({ pendingApproval: false, message: text });
  });

  it('sends an account that is not yet approved to the waiting screen', () => {
    expect(failure(api(401, 'Account is not yet approved'))).toEqual({ pendingApproval: true });
  });
});
