// The account page: details, password, sign-in sessions and role profiles.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import {
  calendarDate,
  fullNameField,
  newPasswordField,
  occupationField,
  optionalText,
  text,
} from './fields.js';
import { profile } from './session.js';

const PHONE_PATTERN = /^[0-9+\s().-]*$/;

export const updateProfile = endpoint({
  method: 'PATCH',
  path: '/me',
  body: z.object({
    fullName: z.optional(fullNameField),
    phone: z.nullish(
      text().check(
        z.trim(),
        z.maxLength(20, 'Phone number must be at most 20 characters'),
        z.regex(PHONE_PATTERN, 'Phone number may hold only digits, spaces and + ( ) . -'),
      ),
    ),
  }),
  response: profile,
});

export const changePassword = endpoint({
  method: 'POST',
  path: '/auth/me/password',
  body: z.object({
    currentPassword: text().check(z.minLength(1), z.maxLength(1024)),
    newPassword: newPasswordField,
  }),
  response: z.null(),
});

export const signInSessionRecord = z.object({
  id: z.string(),
  deviceName: z.nullish(z.string()),
  location: z.nullish(z.string()),
  ipAddress: z.nullish(z.string()),
  createdAt: z.nullish(z.string()),
  lastActiveAt: z.nullish(z.string()),
  expiresAt: z.nullish(z.string()),
  isCurrent: z.boolean(),
});

export const listSessions = endpoint({
  method: 'GET',
  path: '/auth/sessions',
  response: z.array(signInSessionRecord),
});

export const sessionById = endpoint({
  method: 'GET',
  path: '/auth/sessions/{id}',
  response: signInSessionRecord,
});

export const revokeSession = endpoint({
  method: 'DELETE',
  path: '/auth/sessions/{id}',
  response: z.null(),
});

export const revokeAllSessions = endpoint({
  method: 'DELETE',
  path: '/auth/sessions',
  response: z.object({ revoked: z.int().check(z.nonnegative()) }),
});

export const teacherProfile = z.object({
  workplace: z.nullable(z.string()),
  specialization: z.nullable(z.string()),
  bio: z.nullable(z.string()),
  yearsOfExperience: z.nullable(z.int()),
});

export const studentProfile = z.object({
  dob: z.nullable(z.string()),
  occupation: z.nullable(z.string()),
  institution: z.nullable(z.string()),
});

/** A user's role profile; `type` in the query says which one. */
export const userProfile = endpoint({
  method: 'GET',
  path: '/users/{userId}/profile',
  query: z.object({ type: z.enum(['teacher', 'student']) }),
  response: z.union([teacherProfile, studentProfile]),
});

// Absent members keep their stored value; null clears it.
export const updateTeacherProfile = endpoint({
  method: 'PATCH',
  path: '/me/teacher-profile',
  body: z.object({
    workplace: z.optional(optionalText(255, 'Workplace')),
    specialization: z.optional(optionalText(255, 'Specialization')),
    bio: z.optional(optionalText(1000, 'Bio')),
    yearsOfExperience: z.optional(z.nullable(z.int().check(z.minimum(0), z.maximum(80)))),
  }),
  response: teacherProfile,
});

export const myStudentProfile = endpoint({
  method: 'GET',
  path: '/me/student-profile',
  response: studentProfile,
});

export const updateStudentProfile = endpoint({
  method: 'PATCH',
  path: '/me/student-profile',
  body: z.object({
    dob: z.optional(z.nullable(calendarDate)),
    occupation: occupationField,
    institution: z.optional(optionalText(255, 'Institution')),
  }),
  response: studentProfile,
});
