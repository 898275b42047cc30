// The account page: details, password, sign-in sessions and role profiles.
import { z } from 'zod';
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
    fullName: fullNameField.optional(),
    phone: text()
      .trim()
      .max(20, 'Phone number must be at most 20 characters')
      .regex(PHONE_PATTERN, 'Phone number may hold only digits, spaces and + ( ) . -')
      .nullish(),
  }),
  response: profile,
});

export const changePassword = endpoint({
  method: 'POST',
  path: '/auth/me/password',
  body: z.object({ currentPassword: text().min(1).max(1024), newPassword: newPasswordField }),
  response: z.null(),
});

export const signInSessionRecord = z.object({
  id: z.string(),
  deviceName: z.string().nullish(),
  location: z.string().nullish(),
  ipAddress: z.string().nullish(),
  createdAt: z.string().nullish(),
  lastActiveAt: z.string().nullish(),
  expiresAt: z.string().nullish(),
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
  response: z.object({ revoked: z.number().int().nonnegative() }),
});

export const teacherProfile = z.object({
  workplace: z.string().nullable(),
  specialization: z.string().nullable(),
  bio: z.string().nullable(),
  yearsOfExperience: z.number().int().nullable(),
});

export const studentProfile = z.object({
  dob: z.string().nullable(),
  occupation: z.string().nullable(),
  institution: z.string().nullable(),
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
    workplace: optionalText(255, 'Workplace').optional(),
    specialization: optionalText(255, 'Specialization').optional(),
    bio: optionalText(1000, 'Bio').optional(),
    yearsOfExperience: z.number().int().min(0).max(80).nullable().optional(),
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
    dob: calendarDate.nullable().optional(),
    occupation: occupationField,
    institution: optionalText(255, 'Institution').optional(),
  }),
  response: studentProfile,
});
