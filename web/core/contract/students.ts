// The learners of an organization as its staff see them, and the sign-in sessions of one learner.
import { z } from 'zod/mini';
import { signInSessionRecord } from './account.js';
import { endpoint } from './endpoint.js';

export const studentOccupation = z.enum(['student', 'employee']);
export type StudentOccupation = z.infer<typeof studentOccupation>;

export const accountStatus = z.enum(['pending', 'registered', 'approved', 'active', 'suspended']);

export const studentRow = z.object({
  userId: z.string(),
  fullName: z.string(),
  email: z.string(),
  occupation: z.nullable(studentOccupation),
  institution: z.nullable(z.string()),
  status: accountStatus,
  createdAt: z.string(),
  /** When the learner joined this organization. */
  joinedAt: z.string(),
  classes: z.array(z.object({ id: z.string(), name: z.string(), code: z.nullable(z.string()) })),
});
export type StudentRow = z.infer<typeof studentRow>;

export const listStudents = endpoint({
  method: 'GET',
  path: '/students',
  query: z.object({
    /** Folded text matched against name, e-mail, occupation, institution and class names. */
    q: z.optional(z.string().check(z.maxLength(200))),
  }),
  /** By name. */
  response: z.array(studentRow),
});

export const studentById = endpoint({
  method: 'GET',
  path: '/students/{studentId}',
  response: studentRow,
});

/** Every sign-in of one of the organization's learners, newest first, ended ones included. */
export const learnerSessions = endpoint({
  method: 'GET',
  path: '/students/{studentId}/sessions',
  response: z.array(signInSessionRecord),
});

export const revokeLearnerSession = endpoint({
  method: 'DELETE',
  path: '/students/{studentId}/sessions/{sessionId}',
  response: z.null(),
});
