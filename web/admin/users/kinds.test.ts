import { describe, expect, it } from 'vitest';
import type { AdminUser } from '../../core/contract/users';
import { accountActions } from './accountActions';
import { accountFormSchema, accountRequest, EMPTY_ACCOUNT_FORM } from './accountForm';
import { arrangeAccounts, kindChange, kindFilterLabel, kindsOf, organizationNames } from './kinds';

const member = (name: string, role: 'student' | 'teacher') => ({
  organizationId: name,
  organizationName: name,
  role,
  permission: 'view' as const,
  isOwner: false,
});

function account(over: Partial<AdminUser> & { id: string }): AdminUser {
  return {
    fullName: over.id,
    email: `${over.id}@lumora.vn`,
    phone: null,
    avatarUrl: null,
    status: 'active',
    platformRole: 'user',
    memberships: [],
    createdAt: '2026-01-01T00:00:00.000Z',
    ...over,
  };
}

describe('account kinds', () => {
  it.each([
    ['the service kinds, put in rank order', { kinds: ['student', 'admin'] }, ['admin', 'student']],
    [
      'student and teacher memberships without kinds',
      { memberships: [member('A', 'student'), member('B', 'teacher')] },
      ['teacher', 'student'],
    ],
    [
      'an empty kinds list falls back to the memberships',
      { kinds: [], memberships: [member('A', 'student')] },
      ['student'],
    ],
    ['a platform administrator', { platformRole: 'admin' }, ['admin']],
    ['nothing at all', {}, ['user']],
  ] as const)('%s', (_, over, expected) => {
    expect(kindsOf(account({ id: 'x', ...(over as Partial<AdminUser>) }))).toEqual(expected);
  });

  it('keeps chosen kinds, sorts by primary kind then newest, and counts mixed accounts as teachers', () => {
    const rows = [
      account({
        id: 'old-student',
        memberships: [member('A', 'student')],
        createdAt: '2026-01-01T00:00:00Z',
      }),
      account({
        id: 'new-student',
        memberships: [member('A', 'student')],
        createdAt: '2026-03-01T00:00:00Z',
      }),
      account({ id: 'mixed', memberships: [member('A', 'student'), member('B', 'teacher')] }),
      account({ id: 'plain', createdAt: '2026-05-01T00:00:00Z' }),
      account({ id: 'admin', platformRole: 'admin', createdAt: '2025-01-01T00:00:00Z' }),
    ];
    expect(arrangeAccounts(rows, []).map((u) => u.id)).toEqual([
      'admin',
      'mixed',
      'plain',
      'new-student',
      'old-student',
    ]);
    expect(arrangeAccounts(rows, ['student']).map((u) => u.id)).toEqual([
      'mixed',
      'new-student',
      'old-student',
    ]);
    expect(kindFilterLabel([])).toBe('Tất cả loại');
    expect(kindFilterLabel(['student', 'admin'])).toBe('Quản trị viên, Học viên');
    expect(organizationNames(rows[2]!)).toBe('A, B');
    expect(organizationNames(rows[3]!)).toBe('—');
  });

  it('sends a kind change unless the account already is exactly that kind', () => {
    const student = account({ id: 's', memberships: [member('A', 'student')] });
    const mixed = account({
      id: 'm',
      memberships: [member('A', 'student'), member('B', 'teacher')],
    });
    expect(kindChange(student, 'student')).toBeNull();
    expect(kindChange(student, 'teacher')).toBe('teacher');
    expect(kindChange(mixed, 'student')).toBe('student');
  });
});

describe('account actions by state', () => {
  const labels = (over: Partial<AdminUser>) =>
    accountActions(account({ id: 'a', ...over })).map((a) => a.label);
  it.each([
    [
      'registered',
      'user',
      ['Duyệt tài khoản', 'Từ chối', 'Thu hồi phiên đăng nhập', 'Xoá tài khoản'],
    ],
    ['pending', 'user', ['Từ chối', 'Thu hồi phiên đăng nhập', 'Xoá tài khoản']],
    ['suspended', 'user', ['Mở khoá', 'Thu hồi phiên đăng nhập', 'Xoá tài khoản']],
    ['active', 'user', ['Khoá tài khoản', 'Thu hồi phiên đăng nhập', 'Xoá tài khoản']],
    ['approved', 'user', ['Khoá tài khoản', 'Thu hồi phiên đăng nhập', 'Xoá tài khoản']],
    ['registered', 'admin', ['Duyệt tài khoản', 'Thu hồi phiên đăng nhập']],
    ['suspended', 'admin', ['Thu hồi phiên đăng nhập']],
  ] as const)('%s %s', (status, platformRole, expected) => {
    expect(labels({ status, platformRole })).toEqual(expected);
  });
});

describe('account form', () => {
  const parse = (over: Record<string, unknown>) =>
    accountFormSchema.safeParse({
      ...EMPTY_ACCOUNT_FORM,
      fullName: 'Lê Văn A',
      email: 'a@lumora.vn',
      password: '12345678',
      ...over,
    });
  const message = (over: Record<string, unknown>) => {
    const result = parse(over);
    return result.success ? null : result.error.issues[0]?.message;
  };

  it.each([
    [{ fullName: '   ' }, 'Vui lòng nhập họ và tên'],
    [{ fullName: 'a'.repeat(256) }, 'Họ và tên quá dài'],
    [{ email: '' }, 'Vui lòng nhập email'],
    [{ email: 'khong-phai-email' }, 'Email không hợp lệ'],
    [{ password: '1234567' }, 'Mật khẩu phải có ít nhất 8 ký tự'],
    [{ password: 'x'.repeat(129) }, 'Mật khẩu không được vượt quá 128 ký tự'],
    [{ phone: '0'.repeat(21) }, 'Số điện thoại không được vượt quá 20 ký tự'],
    [{ phone: '09x' }, 'Số điện thoại không hợp lệ'],
    [{ phone: '+84 (24) 38.69-1234' }, null],
    [{ yearsOfExperience: '2.5' }, 'Số năm kinh nghiệm phải là số nguyên không âm'],
    [{ yearsOfExperience: '-1' }, 'Số năm kinh nghiệm phải là số nguyên không âm'],
    [{ specialization: 'x'.repeat(256) }, 'Chuyên môn không được vượt quá 255 ký tự'],
    [{ workplace: 'x'.repeat(256) }, 'Nơi công tác không được vượt quá 255 ký tự'],
    [{ institution: 'x'.repeat(256) }, 'Trường học không được vượt quá 255 ký tự'],
  ])('%j → %s', (over, expected) => {
    expect(message(over)).toBe(expected);
  });

  it('turns a filled form into the call of its kind, trimmed and without empty optional values', () => {
    const values = parse({
      fullName: '  Lê Văn A ',
      email: ' a@lumora.vn ',
      phone: '  ',
      specialization: ' Thiết kế số ',
      yearsOfExperience: '3',
      dob: '2004-01-02',
      institution: ' ĐH Bách khoa ',
    });
    if (!values.success) throw values.error;
    const base = { fullName: 'Lê Văn A', email: 'a@lumora.vn', password: '12345678', phone: null };
    expect(accountRequest('teacher', values.data)).toEqual({
      call: 'teacher',
      body: { ...base, specialization: 'Thiết kế số', yearsOfExperience: 3 },
    });
    expect(accountRequest('student', values.data)).toEqual({
      call: 'account',
      body: {
        ...base,
        asStudent: true,
        platformRole: 'user',
        dob: '2004-01-02',
        occupation: 'student',
        institution: 'ĐH Bách khoa',
      },
    });
    expect(accountRequest('admin', values.data)).toEqual({
      call: 'account',
      body: { ...base, asStudent: false, platformRole: 'admin' },
    });
    expect(accountRequest('page-user', { ...values.data, asStudent: false })).toEqual({
      call: 'account',
      body: { ...base, asStudent: false },
    });
  });
});
