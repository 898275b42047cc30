// Platform administrators manage every account: list, create, approve, lock, change kind, delete,
// and read what an account holds (organizations, grants, exam attempts, sign-in sessions).
import type { FastifyInstance } from 'fastify';
import { adminUserView, compareAccounts } from '../admin/accounts.js';
import { HOME_ORG_SLUG, isPlatformAdmin } from '../auth/identity.js';
import { sessionView } from '../auth/session-view.js';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { conflict, forbidden, notFound } from '../http/errors.js';
import { callerOf, type Guards } from '../http/guards.js';
import { grantSource } from '../learning/access.js';
import { vietnamDate } from '../learning/dates.js';
import { hashPassword } from '../security/passwords.js';
import { newId } from '../security/tokens.js';
import { normalizeEmail } from '../store/database.js';
import type { Occupation, User } from '../store/types.js';
import { enrollmentStatusOn } from './enrollments.js';
import { EMAIL_TAKEN, assertPlausibleBirthDate } from './registration.js';
import { foldForSearch } from '../../../web/core/text/foldForSearch.js';
import {
  accountAttempts,
  accountEnrollments,
  accountSessions,
  adminUserById,
  changeAccountKind,
  changeAccountStatus,
  createAccount,
  createStudent,
  createTeacher,
  deleteAccount,
  listAdminUsers,
  revokeAccountSession,
  revokeAccountSessions,
} from '../../../web/core/contract/users.js';

export const USER_ADMIN_MESSAGES = {
  notFound: 'User not found',
  sessionNotFound: 'Session not found',
  organizationNotFound: 'Organization not found',
  ownAccount: 'You cannot change your own account',
  lastAdmin: 'The last platform administrator cannot be removed',
  adminProtected: 'Platform administrator accounts cannot be locked or deleted',
  notAwaitingApproval: 'Account is not awaiting approval',
  notSuspended: 'Account is not suspended',
} as const;

export function registerUserAdminRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const { db, clock, sessions } = ctx;
  const admin = [guards.authenticate, guards.requirePlatformAdmin];

  function accountOf(id: string | undefined): User {
    const user = id === undefined ? undefined : db.users.get(id);
    if (!user) throw notFound(USER_ADMIN_MESSAGES.notFound);
    return user;
  }

  const activeAdmins = () =>
    [...db.users.values()].filter((u) => u.platformRole === 'admin' && u.status !== 'suspended');

  function home() {
    const org = db.findOrganizationBySlug(HOME_ORG_SLUG);
    if (!org) throw notFound(USER_ADMIN_MESSAGES.organizationNotFound);
    return org;
  }

  function join(userId: string, orgId: string, role: 'student' | 'teacher'): void {
    const existing = db.membership(userId, orgId);
    if (existing) {
      existing.active = true;
      if (!existing.isOwner) existing.role = role;
      return;
    }
    db.addMembership({
      orgId,
      userId,
      role,
      permission: 'view',
      isOwner: false,
      active: true,
      joinedAt: clock.now(),
    });
  }

  async function newAccount(input: {
    email: string;
    fullName: string;
    password: string;
    phone: string | null;
    platformRole?: 'admin' | 'user' | undefined;
  }): Promise<User> {
    if (db.findUserByEmail(input.email)) throw conflict(EMAIL_TAKEN);
    // The temporary password is only ever kept as its hash.
    const passwordHash = await hashPassword(input.password);
    if (db.findUserByEmail(input.email)) throw conflict(EMAIL_TAKEN);
    return db.addUser({
      id: newId(),
      email: normalizeEmail(input.email),
      fullName: input.fullName,
      passwordHash,
      // Created by an administrator: already approved, waiting for its first sign-in.
      status: 'approved',
      platformRole: input.platformRole === 'admin' ? 'admin' : null,
      phone: input.phone,
      avatarUrl: null,
      createdAt: clock.now(),
      linkedToUserId: null,
    });
  }

  function keepLearnerProfile(
    userId: string,
    profile: {
      dob?: string | undefined;
      occupation?: Occupation | undefined;
      institution?: string | null | undefined;
    },
  ): void {
    if (!profile.dob && !profile.occupation && !profile.institution) return;
    db.studentProfiles.set(userId, {
      userId,
      dob: profile.dob ?? null,
      occupation: profile.occupation ?? null,
      institution: profile.institution ?? null,
      updatedAt: clock.now(),
    });
  }

  // Organization staff search here too (a broadcast's chosen recipients), but only among the
  // members of the organization they are working in.
  route(api, listAdminUsers, [guards.authenticate], ({ request, query }) => {
    const caller = callerOf(request);
    let candidates = [...db.users.values()];
    if (!isPlatformAdmin(caller.user)) {
      const org = caller.org;
      if (!org || (org.role !== 'admin' && org.role !== 'teacher'))
        throw forbidden('Platform administrator only');
      const members = new Set(db.membersOf(org.orgId).map((m) => m.userId));
      candidates = candidates.filter((u) => members.has(u.id));
    }
    const needle = query.search ? foldForSearch(query.search) : '';
    return candidates
      .filter((u) => query.status === undefined || u.status === query.status)
      .filter(
        (u) =>
          query.platformRole === undefined ||
          (u.platformRole === 'admin' ? 'admin' : 'user') === query.platformRole,
      )
      .filter((u) => needle === '' || foldForSearch(`${u.fullName} ${u.email}`).includes(needle))
      .map((u) => adminUserView(db, u))
      .sort(compareAccounts);
  });

  route(api, adminUserById, admin, ({ params }) => adminUserView(db, accountOf(params.id)));

  route(api, changeAccountStatus, admin, ({ request, params, body }) => {
    const user = accountOf(params.id);
    if (user.id === callerOf(request).user.id) throw conflict(USER_ADMIN_MESSAGES.ownAccount);
    if (body.status === 'approved') {
      if (user.status !== 'registered' && user.status !== 'pending')
        throw conflict(USER_ADMIN_MESSAGES.notAwaitingApproval);
      user.status = 'approved';
    } else if (body.status === 'active') {
      if (user.status !== 'suspended') throw conflict(USER_ADMIN_MESSAGES.notSuspended);
      user.status = 'active';
    } else {
      if (user.platformRole === 'admin') throw conflict(USER_ADMIN_MESSAGES.adminProtected);
      user.status = 'suspended';
      sessions.revokeAllOf(user.id);
    }
    return adminUserView(db, user);
  });

  route(api, changeAccountKind, admin, ({ request, params, body }) => {
    const user = accountOf(params.id);
    if (user.id === callerOf(request).user.id) throw conflict(USER_ADMIN_MESSAGES.ownAccount);
    if (
      body.kind !== 'admin' &&
      user.platformRole === 'admin' &&
      activeAdmins().every((u) => u.id === user.id)
    )
      throw conflict(USER_ADMIN_MESSAGES.lastAdmin);

    // Memberships an owner holds stay: an organization is never left without its owner.
    const movable = db.membershipsOf(user.id).filter((m) => !m.isOwner);
    user.platformRole = body.kind === 'admin' ? 'admin' : null;
    switch (body.kind) {
      case 'teacher':
        for (const m of movable) m.role = 'teacher';
        if (!db.teacherProfiles.has(user.id)) {
          db.teacherProfiles.set(user.id, {
            userId: user.id,
            workplace: null,
            specialization: null,
            bio: null,
            yearsOfExperience: null,
            updatedAt: clock.now(),
          });
        }
        break;
      case 'student':
        for (const m of movable) m.role = 'student';
        if (db.membershipsOf(user.id).length === 0) join(user.id, home().id, 'student');
        db.teacherProfiles.delete(user.id);
        break;
      case 'user':
        for (const m of movable) m.active = false;
        db.teacherProfiles.delete(user.id);
        break;
      case 'admin':
        break;
    }
    return adminUserView(db, user);
  });

  route(api, revokeAccountSessions, admin, ({ params }) => ({
    revoked: sessions.revokeAllOf(accountOf(params.id).id),
  }));

  route(api, accountSessions, admin, ({ request, params }) => {
    const user = accountOf(params.id);
    const caller = callerOf(request);
    return db
      .sessionsOf(user.id)
      .sort((a, b) => b.createdAt - a.createdAt)
      .map((s) => sessionView(ctx, s, caller));
  });

  route(api, revokeAccountSession, admin, ({ params }) => {
    const user = accountOf(params.id);
    const session = params.sessionId ? db.sessions.get(params.sessionId) : undefined;
    if (!session || session.userId !== user.id) throw notFound(USER_ADMIN_MESSAGES.sessionNotFound);
    sessions.revoke(session.id);
    return null;
  });

  route(api, deleteAccount, admin, ({ request, params }) => {
    const user = accountOf(params.id);
    if (user.id === callerOf(request).user.id) throw conflict(USER_ADMIN_MESSAGES.ownAccount);
    if (user.platformRole === 'admin') throw conflict(USER_ADMIN_MESSAGES.adminProtected);
    sessions.revokeAllOf(user.id);
    for (const m of db.memberships) if (m.userId === user.id) m.active = false;
    db.studentProfiles.delete(user.id);
    db.teacherProfiles.delete(user.id);
    db.users.delete(user.id);
    return null;
  });

  route(api, createAccount, admin, async ({ body, reply }) => {
    assertPlausibleBirthDate(body.dob, clock.now());
    const target = body.asStudent ? home() : undefined;
    const user = await newAccount(body);
    if (target) {
      join(user.id, target.id, 'student');
      keepLearnerProfile(user.id, body);
    }
    reply.status(201);
    return { id: user.id };
  });

  route(api, createTeacher, admin, async ({ body, reply }) => {
    const user = await newAccount(body);
    db.teacherProfiles.set(user.id, {
      userId: user.id,
      workplace: body.workplace ?? null,
      specialization: body.specialization ?? null,
      bio: null,
      yearsOfExperience: body.yearsOfExperience ?? null,
      updatedAt: clock.now(),
    });
    reply.status(201);
    return { id: user.id };
  });

  route(api, createStudent, admin, async ({ body, reply }) => {
    assertPlausibleBirthDate(body.dob, clock.now());
    const orgIds = [...new Set([home().id, ...(body.orgIds ?? [])])];
    if (orgIds.some((id) => !db.organizations.has(id)))
      throw notFound(USER_ADMIN_MESSAGES.organizationNotFound);
    const user = await newAccount(body);
    for (const orgId of orgIds) join(user.id, orgId, 'student');
    keepLearnerProfile(user.id, body);
    reply.status(201);
    return { id: user.id };
  });

  route(api, accountEnrollments, admin, ({ params }) => {
    const user = accountOf(params.id);
    const today = vietnamDate(clock.now());
    const { learning } = db;
    const titleOf = (type: string, id: string) =>
      (type === 'course'
        ? learning.courses.get(id)?.title
        : type === 'chapter'
          ? learning.chapters.get(id)?.title
          : learning.lectures.get(id)?.title) ?? null;
    return learning.enrollments
      .filter((e) => e.userId === user.id)
      .sort((a, b) => b.createdAt - a.createdAt)
      .map((e) => ({
        id: e.id,
        studentId: e.userId,
        studentName: user.fullName,
        studentEmail: user.email,
        resourceType: e.resourceType,
        resourceId: e.resourceId,
        resourceTitle: titleOf(e.resourceType, e.resourceId),
        courseId: e.courseId,
        type: grantSource(e),
        status: enrollmentStatusOn(e, today),
        termStart: e.termStart,
        termEnd: e.termEnd,
      }));
  });

  route(api, accountAttempts, admin, ({ params }) => {
    const user = accountOf(params.id);
    const { exams } = db;
    return [...exams.attempts.values()]
      .filter((a) => a.userId === user.id)
      .sort((a, b) => b.startedAt - a.startedAt)
      .map((a) => {
        const schedule = exams.schedules.get(a.scheduleId);
        const test = schedule ? exams.tests.get(schedule.testId) : undefined;
        return {
          id: a.id,
          scheduleId: a.scheduleId,
          testName: test?.name ?? null,
          status: a.status,
          scoreRaw: a.scoreRaw,
          passed: a.passed,
          startedAt: iso(a.startedAt),
          submittedAt: a.submittedAt === null ? null : iso(a.submittedAt),
        };
      });
  });
}
