// The learners of an organization as its staff see them, and the sign-in sessions of one of them.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { conflict, notFound } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { classesOf } from '../imports/classes.js';
import type { Membership, SignInSession } from '../store/types.js';
import { foldForSearch } from '../../../web/core/text/foldForSearch.js';
import {
  learnerSessions,
  listStudents,
  revokeLearnerSession,
  studentById,
  type StudentRow,
} from '../../../web/core/contract/students.js';

export const STUDENT_MESSAGES = {
  studentNotFound: 'Student not found',
  sessionNotFound: 'Session not found',
  sessionEnded: 'Session is no longer active',
} as const;

/** The same words a learner's occupation shows under on the page, so a search finds either. */
const OCCUPATION_WORDS: Record<string, string> = {
  student: 'Học sinh / Sinh viên',
  employee: 'Người đi làm',
};

export function registerStudentRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const { db } = ctx;
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];

  const learnersOf = (orgId: string): Membership[] =>
    db.memberships.filter((m) => m.orgId === orgId && m.active && m.role === 'student');

  const rowOf = (membership: Membership): StudentRow | null => {
    const user = db.users.get(membership.userId);
    if (!user) return null;
    const profile = db.studentProfiles.get(user.id);
    return {
      userId: user.id,
      fullName: user.fullName,
      email: user.email,
      occupation: profile?.occupation ?? null,
      institution: profile?.institution ?? null,
      status: user.status,
      createdAt: iso(user.createdAt),
      joinedAt: iso(membership.joinedAt),
      classes: classesOf(db)
        .filter((c) => c.orgId === membership.orgId && c.memberIds.includes(user.id))
        .map((c) => ({ id: c.id, name: c.name, code: c.code })),
    };
  };

  const searchText = (row: StudentRow) =>
    foldForSearch(
      [
        row.fullName,
        row.email,
        row.occupation ? (OCCUPATION_WORDS[row.occupation] ?? row.occupation) : '',
        row.institution ?? '',
        ...row.classes.map((c) => c.name),
      ].join(' '),
    );

  route(api, listStudents, read, ({ request, query }) => {
    const wanted = foldForSearch(query.q?.trim() ?? '');
    return learnersOf(orgCallerOf(request).org.orgId)
      .map(rowOf)
      .filter((row): row is StudentRow => row !== null)
      .filter((row) => wanted === '' || searchText(row).includes(wanted))
      .sort((a, b) => a.fullName.localeCompare(b.fullName, 'vi'));
  });

  route(api, studentById, read, ({ request, params }) => {
    const orgId = orgCallerOf(request).org.orgId;
    const membership = learnersOf(orgId).find((m) => m.userId === params.studentId);
    const row = membership && rowOf(membership);
    if (!row) throw notFound(STUDENT_MESSAGES.studentNotFound);
    return row;
  });

  /** One of the organization's learners; anyone else's account reads as unknown. */
  const learnerOf = (request: FastifyRequest, userId: string | undefined): string => {
    const membership = learnersOf(orgCallerOf(request).org.orgId).find((m) => m.userId === userId);
    if (!membership) throw notFound(STUDENT_MESSAGES.studentNotFound);
    return membership.userId;
  };

  const sessionRecord = (session: SignInSession) => ({
    id: session.id,
    deviceName: session.deviceName,
    location: session.location,
    ipAddress: session.ipAddress,
    createdAt: iso(session.createdAt),
    lastActiveAt: iso(session.lastActiveAt),
    expiresAt: iso(session.expiresAt),
    isCurrent: ctx.sessions.isLive(session),
  });

  route(api, learnerSessions, read, ({ request, params }) => {
    const userId = learnerOf(request, params.studentId);
    return db
      .sessionsOf(userId)
      .sort((a, b) => b.createdAt - a.createdAt)
      .map(sessionRecord);
  });

  route(api, revokeLearnerSession, [...read, guards.requireOrgEdit], ({ request, params }) => {
    const userId = learnerOf(request, params.studentId);
    const session = db.sessions.get(params.sessionId ?? '');
    if (!session || session.userId !== userId) throw notFound(STUDENT_MESSAGES.sessionNotFound);
    if (!ctx.sessions.isLive(session)) throw conflict(STUDENT_MESSAGES.sessionEnded);
    ctx.sessions.revoke(session.id);
    return null;
  });
}
