import { describe, expect, it } from 'vitest';
import { resolveAccountTab } from './AccountScreen';
import { sessionState } from './labels';
import { profileSchema } from './ProfileTab';
import { passwordChangeSchema } from './SecurityTab';
import { teacherUpdate } from './TeacherProfileTab';

const firstMessage = (result: {
  success: boolean;
  error?: { issues: { message: string; path: PropertyKey[] }[] };
}) =>
  result.success
    ? null
    : { message: result.error?.issues[0]?.message, path: result.error?.issues[0]?.path };

describe('account tabs', () => {
  it.each([
    [null, 'student', 'profile'],
    ['sessions', 'student', 'sessions'],
    ['student', 'student', 'student'],
    ['teacher', 'student', 'profile'],
    ['teacher', 'teacher', 'teacher'],
    ['student', 'admin', 'profile'],
    ['khac', 'teacher', 'profile'],
  ] as const)('tab=%s for a %s shows %s', (param, role, tab) => {
    expect(resolveAccountTab(param, role)).toBe(tab);
  });
});

describe('session status', () => {
  const now = Date.parse('2026-10-07T07:05:00Z');
  it.each([
    [{ isCurrent: true, expiresAt: '2026-01-01T00:00:00Z' }, 'active'],
    [{ isCurrent: false, expiresAt: '2026-10-01T00:00:00Z' }, 'expired'],
    [{ isCurrent: false, expiresAt: '2026-11-01T00:00:00Z' }, 'revoked'],
    [{ isCurrent: false, expiresAt: null }, 'revoked'],
  ])('%j reads as %s', (fields, state) => {
    expect(sessionState({ id: 's', ...fields }, now)).toBe(state);
  });
});

describe('profile phone', () => {
  it.each([
    ['', null],
    ['+84 (28) 38.123-456', null],
    ['0909 12a 345', 'Số điện thoại không hợp lệ'],
    ['1'.repeat(21), 'Số điện thoại không được vượt quá 20 ký tự'],
  ])('%j → %s', (phone, message) => {
    expect(firstMessage(profileSchema.safeParse({ fullName: 'An', phone }))?.message ?? null).toBe(
      message,
    );
  });
});

describe('password change', () => {
  it('refuses a new password equal to the current one, under the new password', () => {
    const result = passwordChangeSchema.safeParse({
      currentPassword: 'MatKhau123',
      newPassword: 'MatKhau123',
      confirmPassword: 'MatKhau123',
    });
    expect(firstMessage(result)).toEqual({
      message: 'Mật khẩu mới phải khác mật khẩu hiện tại',
      path: ['newPassword'],
    });
  });
});

describe('teacher profile body', () => {
  it.each([
    ['', {}],
    ['0', { yearsOfExperience: 0 }],
    ['12', { yearsOfExperience: 12 }],
  ])('years %j', (years, extra) => {
    expect(
      teacherUpdate({
        workplace: '',
        specialization: 'Thiết kế số',
        bio: '',
        yearsOfExperience: years,
      }),
    ).toEqual({ workplace: null, specialization: 'Thiết kế số', bio: null, ...extra });
  });
});
