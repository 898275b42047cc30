// Platform administrators' view of every account: the list, one account with its organizations,
// grants, exam attempts and sign-in sessions, and the calls that create, approve, lock or delete.
import { z } from 'zod';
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
  phone: z.string().nullable(),
  avatarUrl: z.string().nullable(),
  status: accountStatus,
  platformRole: z.enum(['admin', 'user']),
  kinds: z.array(accountKind).optional(),
  memberships: z.array(adminMembership),
  createdAt: isoInstant,
});
export type AdminUser = z.infer<typeof adminUser>;

const created = z.object({ id: z.string() });

const phoneField = text()
  .trim()
  .max(20, 'Phone must be at most 20 characters')
  .regex(/^[\d+\s().-]*$/, 'Invalid phone number')
  .nullish()
  .transform((value) => (value ? value : null));

const learnerFields = {
  dob: calendarDate.optional(),
  occupation: z.enum(['student', 'employee']).optional(),
  institution: optionalText(255, 'Institution'),
};

export const listAdminUsers = endpoint({
  method: 'GET',
  path: '/admin/users',
  query: z.object({
    status: accountStatus.optional(),
    search: text().trim().max(200).optional(),
    platformRole: z.enum(['admin', 'user']).optional(),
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
  response: z.object({ revoked: z.number().int().nonnegative() }),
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
    asStudent: z.boolean().default(false),
    platformRole: z.enum(['admin', 'user']).optional(),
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
    yearsOfExperience: z.number().int().min(0).max(80).optional(),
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
    orgIds: z.array(z.string()).max(50).optional(),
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
  testName: z.string().nullable(),
  status: attemptStatus,
  scoreRaw: z.number().nullable(),
  passed: z.boolean().nullable(),
  startedAt: isoInstant,
  submittedAt: isoInstant.nullable(),
});
export type AccountAttempt = z.infer<typeof accountAttempt>;

export const accountAttempts = endpoint({
  method: 'GET',
  path: '/admin/users/{id}/exam-attempts',
  response: z.array(accountAttempt),
});
