// Platform administrators' view of every account: the list, one account with its organizations,
// grants, exam attempts and sign-in sessions, and the calls that create, approve, lock or delete.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { attemptStatus } from './exams.js';
import { enrollmentRow } from './enrollments.js';
import { signInSessionRecord } from './account.js';
import {
  calendarDate,
  fullNameField,
  isoInstant,
  newEmailField,
  newPasswordField,
  optionalText,
  text,
} from './fields.js';

export const accountStatus = z.enum(['pending', 'registered', 'approved', 'active', 'suspended']);
export type AccountStatus = z.infer<typeof accountStatus>;

export const accountKind = z.enum(['admin', 'teacher', 'user', 'student']);
export type AccountKind = z.infer<typeof accountKind>;

export const adminMembership = z.object({
  organizationId: z.string(),
  organizationName: z.string(),
  role: z.enum(['admin', 'student', 'teacher']),
  permission: z.enum(['edit', 'view']),
  isOwner: z.boolean(),
});
export type AdminMembership = z.infer<typeof adminMembership>;

export const adminUser = z.object({
  id: z.string(),
  fullName: z.string(),
  email: z.string(),
  phone: z.nullable(z.string()),
  avatarUrl: z.nullable(z.string()),
  status: accountStatus,
  platformRole: z.enum(['admin', 'user']),
  kinds: z.optional(z.array(accountKind)),
  memberships: z.array(adminMembership),
  createdAt: isoInstant,
});
export type AdminUser = z.infer<typeof adminUser>;

const created = z.object({ id: z.string() });

const phoneField = z.pipe(
  z.nullish(
    text().check(
      z.trim(),
      z.maxLength(20, 'Phone must be at most 20 characters'),
      z.regex(/^[\d+\s().-]*$/, 'Invalid phone number'),
    ),
  ),
  z.transform((value) => (value ? value : null)),
);

const learnerFields = {
  dob: z.optional(calendarDate),
  occupation: z.optional(z.enum(['student', 'employee'])),
  institution: optionalText(255, 'Institution'),
};

export const listAdminUsers = endpoint({
  method: 'GET',
  path: '/admin/users',
  query: z.object({
    status: z.optional(accountStatus),
    search: z.optional(text().check(z.trim(), z.maxLength(200))),
    platformRole: z.optional(z.enum(['admin', 'user'])),
  }),
  response: z.array(adminUser),
});

export const adminUserById = endpoint({
  method: 'GET',
  path: '/admin/users/{id}',
  response: adminUser,
});

export const changeAccountKind = endpoint({
  method: 'PATCH',
  path: '/admin/users/{id}/kind',
  body: z.object({ kind: accountKind }),
  response: adminUser,
});

export const changeAccountStatus = endpoint({
  method: 'PATCH',
  path: '/admin/users/{id}/status',
  body: z.object({ status: z.enum(['approved', 'suspended', 'active']) }),
  response: adminUser,
});

export const revokeAccountSessions = endpoint({
  method: 'POST',
  path: '/admin/users/{id}/revoke-sessions',
  response: z.object({ revoked: z.int().check(z.nonnegative()) }),
});

export const accountSessions = endpoint({
  method: 'GET',
  path: '/admin/users/{id}/sessions',
  response: z.array(signInSessionRecord),
});

export const revokeAccountSession = endpoint({
  method: 'DELETE',
  path: '/admin/users/{id}/sessions/{sessionId}',
  response: z.null(),
});

export const deleteAccount = endpoint({
  method: 'DELETE',
  path: '/admin/users/{id}',
  response: z.null(),
});

export const createAccount = endpoint({
  method: 'POST',
  path: '/admin/users',
  body: z.object({
    email: newEmailField,
    fullName: fullNameField,
    password: newPasswordField,
    phone: phoneField,
    asStudent: z._default(z.boolean(), false),
    platformRole: z.optional(z.enum(['admin', 'user'])),
    ...learnerFields,
  }),
  response: created,
});

export const createTeacher = endpoint({
  method: 'POST',
  path: '/admin/users/teachers',
  body: z.object({
    email: newEmailField,
    fullName: fullNameField,
    password: newPasswordField,
    phone: phoneField,
    specialization: optionalText(255, 'Specialization'),
    workplace: optionalText(255, 'Workplace'),
    yearsOfExperience: z.optional(z.int().check(z.minimum(0), z.maximum(80))),
  }),
  response: created,
});

export const createStudent = endpoint({
  method: 'POST',
  path: '/admin/users/students',
  body: z.object({
    email: newEmailField,
    fullName: fullNameField,
    password: newPasswordField,
    phone: phoneField,
    ...learnerFields,
    orgIds: z.optional(z.array(z.string()).check(z.maxLength(50))),
  }),
  response: created,
});

export const accountEnrollments = endpoint({
  method: 'GET',
  path: '/admin/users/{id}/enrollments',
  response: z.array(enrollmentRow),
});

export const accountAttempt = z.object({
  id: z.string(),
  scheduleId: z.string(),
  /** Null once the test is deleted. */
  testName: z.nullable(z.string()),
  status: attemptStatus,
  scoreRaw: z.nullable(z.number()),
  passed: z.nullable(z.boolean()),
  startedAt: isoInstant,
  submittedAt: z.nullable(isoInstant),
});
export type AccountAttempt = z.infer<typeof accountAttempt>;

export const accountAttempts = endpoint({
  method: 'GET',
  path: '/admin/users/{id}/exam-attempts',
  response: z.array(accountAttempt),
});
