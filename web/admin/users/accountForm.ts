// The account form shared by the creation dialog and the creation page: its rules and the call a
// filled form becomes.
import { z } from 'zod/mini';
import type { AccountKind } from '../../core/contract/users';

const optionalMax = (max: number, message: string) =>
  z.string().check(z.trim(), z.maxLength(max, message));

export const accountFormSchema = z.object({
  fullName: z
    .string()
    .check(
      z.trim(),
      z.minLength(1, 'Vui lòng nhập họ và tên'),
      z.maxLength(255, 'Họ và tên quá dài'),
    ),
  email: z.pipe(
    z.string().check(z.trim(), z.minLength(1, 'Vui lòng nhập email')),
    z.email('Email không hợp lệ'),
  ),
  password: z
    .string()
    .check(
      z.minLength(8, 'Mật khẩu phải có ít nhất 8 ký tự'),
      z.maxLength(128, 'Mật khẩu không được vượt quá 128 ký tự'),
    ),
  phone: z
    .string()
    .check(
      z.trim(),
      z.maxLength(20, 'Số điện thoại không được vượt quá 20 ký tự'),
      z.regex(/^[\d+\s().-]*$/, 'Số điện thoại không hợp lệ'),
    ),
  specialization: optionalMax(255, 'Chuyên môn không được vượt quá 255 ký tự'),
  workplace: optionalMax(255, 'Nơi công tác không được vượt quá 255 ký tự'),
  yearsOfExperience: z
    .string()
    .check(z.trim(), z.regex(/^\d*$/, 'Số năm kinh nghiệm phải là số nguyên không âm')),
  dob: z.string(),
  occupation: z.enum(['student', 'employee', '']),
  institution: optionalMax(255, 'Trường học không được vượt quá 255 ký tự'),
  asStudent: z.boolean(),
  orgIds: z.array(z.string()),
});

export type AccountFormInput = z.input<typeof accountFormSchema>;
export type AccountFormValues = z.output<typeof accountFormSchema>;

export const EMPTY_ACCOUNT_FORM: AccountFormInput = {
  fullName: '',
  email: '',
  password: '',
  phone: '',
  specialization: '',
  workplace: '',
  yearsOfExperience: '',
  dob: '',
  occupation: 'student',
  institution: '',
  asStudent: true,
  orgIds: [],
};

const present = (value: string) => (value === '' ? undefined : value);

function learnerPart(v: AccountFormValues) {
  return {
    ...(v.dob ? { dob: v.dob } : {}),
    ...(v.occupation ? { occupation: v.occupation } : {}),
    ...(v.institution ? { institution: v.institution } : {}),
  };
}

export type AccountRequest =
  | { call: 'teacher'; body: Record<string, unknown> }
  | { call: 'student'; body: Record<string, unknown> }
  | { call: 'account'; body: Record<string, unknown> };

/**
 * The call a form becomes. `pageKind` is how the creation page names its tabs: there an
 * ordinary account carries the "join as a learner" box and no platform role.
 */
export function accountRequest(
  kind: AccountKind | 'page-user' | 'page-student',
  v: AccountFormValues,
): AccountRequest {
  const base = {
    fullName: v.fullName,
    email: v.email,
    password: v.password,
    phone: present(v.phone) ?? null,
  };
  switch (kind) {
    case 'teacher': {
      const years = present(v.yearsOfExperience);
      return {
        call: 'teacher',
        body: {
          ...base,
          ...(v.specialization ? { specialization: v.specialization } : {}),
          ...(v.workplace ? { workplace: v.workplace } : {}),
          ...(years === undefined ? {} : { yearsOfExperience: Number(years) }),
        },
      };
    }
    case 'page-student':
      return {
        call: 'student',
        body: { ...base, ...learnerPart(v), ...(v.orgIds.length ? { orgIds: v.orgIds } : {}) },
      };
    case 'page-user':
      return {
        call: 'account',
        body: { ...base, asStudent: v.asStudent, ...(v.asStudent ? learnerPart(v) : {}) },
      };
    case 'student':
      return {
        call: 'account',
        body: { ...base, asStudent: true, platformRole: 'user', ...learnerPart(v) },
      };
    case 'admin':
    case 'user':
      return { call: 'account', body: { ...base, asStudent: false, platformRole: kind } };
  }
}

export const CREATED_WORD: Record<AccountKind, string> = {
  admin: 'quản trị viên',
  teacher: 'giảng viên',
  user: 'người dùng',
  student: 'học viên',
};
