import type { FastifyInstance } from 'fastify';
import { profileOf } from '../auth/identity.js';
import { sessionView } from '../auth/session-view.js';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { conflict, forbidden, notFound, unauthorized, unprocessable } from '../http/errors.js';
import { assertOwnerOrStaff, callerOf, type Caller, type Guards } from '../http/guards.js';
import { hashPassword, verifyPassword } from '../security/passwords.js';
import type { SignInSession, StudentProfile, TeacherProfile } from '../store/types.js';
import { assertPlausibleBirthDate } from './registration.js';
import {
  changePassword,
  myStudentProfile,
  revokeAllSessions,
  revokeSession,
  sessionById,
  updateProfile,
  updateStudentProfile,
  updateTeacherProfile,
  userProfile,
} from '../../../web/core/contract/account.js';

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
  const signedIn = [guards.authenticate];

  route(api, updateProfile, signedIn, ({ request, body }) => {
    const caller = callerOf(request);
    if (body.fullName !== undefined) caller.user.fullName = body.fullName;
    if (body.phone !== undefined) caller.user.phone = body.phone ? body.phone : null;
    return profileOf(db, caller.user, caller.org?.orgId ?? null);
  });

  route(api, changePassword, signedIn, async ({ request, body }) => {
    const { user } = callerOf(request);
    if (!(await verifyPassword(body.currentPassword, user.passwordHash)))
      throw unauthorized(WRONG_CURRENT_PASSWORD);
    if (body.newPassword === body.currentPassword) throw unprocessable(SAME_PASSWORD);
    user.passwordHash = await hashPassword(body.newPassword);
    // Every session ends, this one included: the client signs in again.
    sessions.revokeAllOf(user.id);
    return null;
  });

  const ownSession = (caller: Caller, id: string): SignInSession => {
    const session = db.sessions.get(id);
    // Someone else's session reads as missing, not as forbidden.
    if (!session || session.userId !== caller.user.id) throw notFound(SESSION_NOT_FOUND);
    return session;
  };

  route(api, sessionById, signedIn, ({ request, params }) => {
    const caller = callerOf(request);
    return sessionView(ctx, ownSession(caller, params.id as string), caller);
  });

  route(api, revokeSession, signedIn, ({ request, params }) => {
    const caller = callerOf(request);
    const session = ownSession(caller, params.id as string);
    if (!sessions.isLive(session)) throw conflict('Session is no longer active');
    sessions.revoke(session.id);
    return null;
  });

  route(api, revokeAllSessions, signedIn, ({ request }) => {
    const { user } = callerOf(request);
    return { revoked: sessions.revokeAllOf(user.id) };
  });

  route(api, userProfile, signedIn, ({ request, params, query }) => {
    const caller = callerOf(request);
    const { type } = query;
    const userId = params.userId as string;
    if (type === 'teacher') {
      // Teacher profiles are public to signed-in users: learners see them on courses.
      const profile = db.teacherProfiles.get(userId);
      if (!profile) throw notFound('Teacher profile not found');
      return teacherView(profile);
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
    return studentView(profile);
  });

  route(api, updateTeacherProfile, signedIn, ({ request, body }) => {
    const { user } = callerOf(request);
    const isStaff = db
      .membershipsOf(user.id)
      .some((m) => m.role === 'teacher' || m.role === 'admin');
    if (!isStaff) throw forbidden('Only teachers have a teacher profile');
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
    return teacherView(profile);
  });

  route(api, myStudentProfile, signedIn, ({ request }) => {
    const profile = db.studentProfiles.get(callerOf(request).user.id);
    if (!profile) throw notFound('Student profile not found');
    return studentView(profile);
  });

  route(api, updateStudentProfile, signedIn, ({ request, body }) => {
    const { user } = callerOf(request);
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
    return studentView(profile);
  });
}
