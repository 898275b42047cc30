import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import { profileOf } from '../auth/identity.js';
import { sessionView } from '../auth/session-view.js';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { conflict, forbidden, notFound, unauthorized, unprocessable } from '../http/errors.js';
import { assertOwnerOrStaff, callerOf, type Caller, type Guards } from '../http/guards.js';
import { hashPassword, verifyPassword } from '../security/passwords.js';
import type { SignInSession, StudentProfile, TeacherProfile } from '../store/types.js';
import { assertPlausibleBirthDate } from './registration.js';
import {
  calendarDateField,
  fullNameField,
  newPasswordField,
  occupationField,
  optionalText,
} from './schemas.js';

const PHONE_PATTERN = /^[0-9+\s().-]*$/;

const profileBody = z.object({
  fullName: fullNameField.optional(),
  phone: z
    .string()
    .trim()
    .max(20, 'Phone number must be at most 20 characters')
    .regex(PHONE_PATTERN, 'Phone number may hold only digits, spaces and + ( ) . -')
    .nullish(),
});
const passwordBody = z.object({
  currentPassword: z.string().min(1).max(1024),
  newPassword: newPasswordField,
});
// Absent members keep their stored value; null clears it.
const teacherBody = z.object({
  workplace: optionalText(255, 'Workplace').optional(),
  specialization: optionalText(255, 'Specialization').optional(),
  bio: optionalText(1000, 'Bio').optional(),
  yearsOfExperience: z.number().int().min(0).max(80).nullable().optional(),
});
const studentBody = z.object({
  dob: calendarDateField.nullable().optional(),
  occupation: occupationField,
  institution: optionalText(255, 'Institution').optional(),
});
const profileQuery = z.object({ type: z.enum(['teacher', 'student']) });

export const WRONG_CURRENT_PASSWORD = 'Current password is incorrect';
export const SAME_PASSWORD = 'New password must be different from the current password';
export const SESSION_NOT_FOUND = 'Session not found';

function teacherView(profile: TeacherProfile) {
  return {
    userId: profile.userId,
    workplace: profile.workplace,
    specialization: profile.specialization,
    bio: profile.bio,
    yearsOfExperience: profile.yearsOfExperience,
    updatedAt: iso(profile.updatedAt),
  };
}

function studentView(profile: StudentProfile) {
  return {
    userId: profile.userId,
    dob: profile.dob,
    occupation: profile.occupation,
    institution: profile.institution,
    updatedAt: iso(profile.updatedAt),
  };
}

/** The signed-in user's own account: details, password, sessions, role profiles. */
export function registerAccountRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const { db, clock, sessions } = ctx;
  const signedIn = { preHandler: guards.authenticate };

  api.patch('/me', signedIn, async (request) => {
    const caller = callerOf(request);
    const body = parseInput(profileBody, request.body);
    if (body.fullName !== undefined) caller.user.fullName = body.fullName;
    if (body.phone !== undefined) caller.user.phone = body.phone ? body.phone : null;
    return envelope(profileOf(db, caller.user, caller.org?.orgId ?? null));
  });

  api.post('/auth/me/password', signedIn, async (request) => {
    const { user } = callerOf(request);
    const body = parseInput(passwordBody, request.body);
    if (!(await verifyPassword(body.currentPassword, user.passwordHash)))
      throw unauthorized(WRONG_CURRENT_PASSWORD);
    if (body.newPassword === body.currentPassword) throw unprocessable(SAME_PASSWORD);
    user.passwordHash = await hashPassword(body.newPassword);
    // Every session ends, this one included: the client signs in again.
    sessions.revokeAllOf(user.id);
    return envelope(null);
  });

  const ownSession = (caller: Caller, id: string): SignInSession => {
    const session = db.sessions.get(id);
    // Someone else's session reads as missing, not as forbidden.
    if (!session || session.userId !== caller.user.id) throw notFound(SESSION_NOT_FOUND);
    return session;
  };

  api.get<{ Params: { id: string } }>('/auth/sessions/:id', signedIn, async (request) => {
    const caller = callerOf(request);
    return envelope(sessionView(ctx, ownSession(caller, request.params.id), caller));
  });

  api.delete<{ Params: { id: string } }>('/auth/sessions/:id', signedIn, async (request) => {
    const caller = callerOf(request);
    const session = ownSession(caller, request.params.id);
    if (!sessions.isLive(session)) throw conflict('Session is no longer active');
    sessions.revoke(session.id);
    return envelope(null);
  });

  api.delete('/auth/sessions', signedIn, async (request) => {
    const { user } = callerOf(request);
    return envelope({ revoked: sessions.revokeAllOf(user.id) });
  });

  api.get<{ Params: { userId: string } }>('/users/:userId/profile', signedIn, async (request) => {
    const caller = callerOf(request);
    const { type } = parseInput(profileQuery, request.query);
    const { userId } = request.params;
    if (type === 'teacher') {
      // Teacher profiles are public to signed-in users: learners see them on courses.
      const profile = db.teacherProfiles.get(userId);
      if (!profile) throw notFound('Teacher profile not found');
      return envelope(teacherView(profile));
    }
    // A learner's details are for the learner and the staff of their organization.
    const learnerOrgs = db
      .membershipsOf(userId)
      .filter((m) => m.role === 'student')
      .map((m) => m.orgId);
    const sharedOrg = learnerOrgs.find((orgId) => orgId === caller.org?.orgId);
    assertOwnerOrStaff(caller, userId, sharedOrg);
    const profile = db.studentProfiles.get(userId);
    if (!profile) throw notFound('Student profile not found');
    return envelope(studentView(profile));
  });

  api.patch('/me/teacher-profile', signedIn, async (request) => {
    const { user } = callerOf(request);
    const isStaff = db
      .membershipsOf(user.id)
      .some((m) => m.role === 'teacher' || m.role === 'admin');
    if (!isStaff) throw forbidden('Only teachers have a teacher profile');
    const body = parseInput(teacherBody, request.body);
    const profile: TeacherProfile = db.teacherProfiles.get(user.id) ?? {
      userId: user.id,
      workplace: null,
      specialization: null,
      bio: null,
      yearsOfExperience: null,
      updatedAt: clock.now(),
    };
    if (body.workplace !== undefined) profile.workplace = body.workplace;
    if (body.specialization !== undefined) profile.specialization = body.specialization;
    if (body.bio !== undefined) profile.bio = body.bio;
    if (body.yearsOfExperience !== undefined) profile.yearsOfExperience = body.yearsOfExperience;
    profile.updatedAt = clock.now();
    db.teacherProfiles.set(user.id, profile);
    return envelope(teacherView(profile));
  });

  api.get('/me/student-profile', signedIn, async (request) => {
    const profile = db.studentProfiles.get(callerOf(request).user.id);
    if (!profile) throw notFound('Student profile not found');
    return envelope(studentView(profile));
  });

  api.patch('/me/student-profile', signedIn, async (request) => {
    const { user } = callerOf(request);
    const body = parseInput(studentBody, request.body);
    assertPlausibleBirthDate(body.dob, clock.now());
    const profile: StudentProfile = db.studentProfiles.get(user.id) ?? {
      userId: user.id,
      dob: null,
      occupation: null,
      institution: null,
      updatedAt: clock.now(),
    };
    if (body.dob !== undefined) profile.dob = body.dob;
    if (body.occupation !== undefined) profile.occupation = body.occupation;
    if (body.institution !== undefined) profile.institution = body.institution;
    profile.updatedAt = clock.now();
    db.studentProfiles.set(user.id, profile);
    return envelope(studentView(profile));
  });
}
