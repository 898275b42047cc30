// Staff read who may study what in their own organization. Learners have their own list under
// /me; grants of other organizations never show here.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { conflict, notFound, unprocessable } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { grantClassId } from '../classes/grants.js';
import { grantSource, isLiveGrant } from '../learning/access.js';
import { newId } from '../security/tokens.js';
import { ALREADY_ENROLLED } from './catalog.js';
import { vietnamDate } from '../learning/dates.js';
import type { Enrollment } from '../store/learning-types.js';
import {
  changeEnrollment,
  grantEnrollment,
  grantEnrollmentsInBulk,
  listEnrollments,
  revokeEnrollment,
  type EnrollmentGrant,
  type EnrollmentRow,
  type EnrollmentStatus,
} from '../../../web/core/contract/enrollments.js';

/** A grant past its last day reads as expired, though nobody changed it. */
export function enrollmentStatusOn(enrollment: Enrollment, today: string): EnrollmentStatus {
  if (enrollment.status === 'revoked') return 'revoked';
  if (enrollment.termEnd !== null && enrollment.termEnd < today) return 'expired';
  return 'active';
}

export const ENROLLMENT_MESSAGES = {
  studentNotFound: 'Student not found',
  courseNotFound: 'Course not found',
  enrollmentNotFound: 'Enrollment not found',
  alreadyRevoked: 'Enrollment is already revoked',
} as const;

type Period = Pick<EnrollmentGrant, 'durationValue' | 'durationUnit' | 'termEnd'>;

/** The day before a calendar date. */
function dayBefore(date: string): string {
  const [year, month, day] = date.split('-').map(Number) as [number, number, number];
  return new Date(Date.UTC(year, month - 1, day - 1)).toISOString().slice(0, 10);
}

/**
 * The last day of a grant: an end date as given, or the start moved on by the duration the way
 * the calendar of the client's hint moves it (31 January plus a month is 3 March).
 */
export function grantTermEnd(grant: Period, start: string): string | null {
  if (grant.durationValue === undefined || grant.durationUnit === undefined) {
    return grant.termEnd ?? null;
  }
  const [year, month, day] = start.split('-').map(Number) as [number, number, number];
  const end = new Date(Date.UTC(year, month - 1, day));
  if (grant.durationUnit === 'month') end.setUTCMonth(end.getUTCMonth() + grant.durationValue);
  else
    end.setUTCDate(
      end.getUTCDate() + grant.durationValue * (grant.durationUnit === 'week' ? 7 : 1),
    );
  return end.toISOString().slice(0, 10);
}

export function registerEnrollmentRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const store = ctx.db.learning;
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const orgOf = (request: FastifyRequest) => orgCallerOf(request).org.orgId;

  const titleOf = (enrollment: Enrollment): string | null => {
    switch (enrollment.resourceType) {
      case 'course':
        return store.courses.get(enrollment.resourceId)?.title ?? null;
      case 'chapter':
        return store.chapters.get(enrollment.resourceId)?.title ?? null;
      case 'lecture':
        return store.lectures.get(enrollment.resourceId)?.title ?? null;
    }
  };

  const rowOf = (enrollment: Enrollment, today: string): EnrollmentRow => {
    const student = ctx.db.users.get(enrollment.userId);
    return {
      id: enrollment.id,
      studentId: enrollment.userId,
      studentName: student?.fullName ?? null,
      studentEmail: student?.email ?? null,
      resourceType: enrollment.resourceType,
      resourceId: enrollment.resourceId,
      resourceTitle: titleOf(enrollment),
      courseId: enrollment.courseId,
      type: grantSource(enrollment),
      sourceClassId: grantClassId(enrollment) ?? null,
      status: enrollmentStatusOn(enrollment, today),
      termStart: enrollment.termStart,
      termEnd: enrollment.termEnd,
    };
  };

  // Only a learner of the caller's organization can be granted, and only a course of it; anything
  // else answers like an unknown id.
  const checkGrant = (orgId: string, grant: EnrollmentGrant) => {
    const membership = ctx.db.membership(grant.studentId, orgId);
    if (!membership?.active || membership.role !== 'student') {
      throw notFound(ENROLLMENT_MESSAGES.studentNotFound);
    }
    const course = store.courses.get(grant.courseId);
    if (!course || course.orgId !== orgId || course.deletedAt !== null) {
      throw notFound(ENROLLMENT_MESSAGES.courseNotFound);
    }
    return course;
  };

  const holdsLiveGrant = (grant: EnrollmentGrant, today: string) =>
    store
      .enrollmentsOf(grant.studentId, grant.courseId)
      .some((e) => e.resourceType === 'course' && isLiveGrant(e, today));

  const give = (orgId: string, grant: EnrollmentGrant, today: string): Enrollment => {
    const termStart = grant.termStart ?? today;
    const enrollment: Enrollment = {
      id: newId(),
      userId: grant.studentId,
      orgId,
      courseId: grant.courseId,
      resourceType: 'course',
      resourceId: grant.courseId,
      type: 'granted',
      status: 'active',
      termStart,
      termEnd: grantTermEnd(grant, termStart),
      createdAt: ctx.clock.now(),
    };
    store.enrollments.push(enrollment);
    return enrollment;
  };

  route(api, grantEnrollment, [...read, guards.requireOrgEdit], ({ request, body, reply }) => {
    const orgId = orgOf(request);
    checkGrant(orgId, body);
    const today = vietnamDate(ctx.clock.now());
    if (holdsLiveGrant(body, today)) throw unprocessable(ALREADY_ENROLLED);
    reply.status(201);
    return rowOf(give(orgId, body, today), today);
  });

  // Every grant of the batch is checked before any is given, so a bad row leaves nothing half done.
  route(
    api,
    grantEnrollmentsInBulk,
    [...read, guards.requireOrgEdit],
    ({ request, body, reply }) => {
      const orgId = orgOf(request);
      for (const grant of body.enrollments) checkGrant(orgId, grant);
      const today = vietnamDate(ctx.clock.now());
      const seen = new Set<string>();
      const fresh = body.enrollments.filter((grant) => {
        const key = `${grant.studentId}/${grant.courseId}`;
        if (seen.has(key) || holdsLiveGrant(grant, today)) return false;
        seen.add(key);
        return true;
      });
      const created = fresh.map((grant) => rowOf(give(orgId, grant, today), today));
      reply.status(201);
      return { created, skipped: body.enrollments.length - created.length };
    },
  );

  const ownEnrollment = (request: FastifyRequest, id: string | undefined): Enrollment => {
    const found = store.enrollments.find((e) => e.id === id);
    if (!found || found.orgId !== orgOf(request)) {
      throw notFound(ENROLLMENT_MESSAGES.enrollmentNotFound);
    }
    return found;
  };

  // A renewal sets the status and a new period. "Expired" is stored as a grant that ended
  // yesterday, so that it reads as expired today and turns into nothing else by itself.
  route(api, changeEnrollment, [...read, guards.requireOrgEdit], ({ request, params, body }) => {
    const enrollment = ownEnrollment(request, params.id);
    const today = vietnamDate(ctx.clock.now());
    let termStart = body.termStart ?? enrollment.termStart ?? today;
    let termEnd = grantTermEnd(body, termStart);
    if (body.durationValue === undefined && body.termEnd === undefined) {
      termEnd = enrollment.termEnd;
    }
    if (body.status === 'expired') {
      const yesterday = dayBefore(today);
      if (termEnd === null || termEnd > yesterday) termEnd = yesterday;
      if (termStart > termEnd) termStart = termEnd;
    }
    enrollment.status = body.status === 'revoked' ? 'revoked' : 'active';
    enrollment.termStart = termStart;
    enrollment.termEnd = termEnd;
    return rowOf(enrollment, today);
  });

  route(api, revokeEnrollment, [...read, guards.requireOrgEdit], ({ request, params }) => {
    const enrollment = ownEnrollment(request, params.id);
    if (enrollment.status === 'revoked') throw conflict(ENROLLMENT_MESSAGES.alreadyRevoked);
    enrollment.status = 'revoked';
    return null;
  });

  route(api, listEnrollments, read, ({ request, query }) => {
    const orgId = orgOf(request);
    const today = vietnamDate(ctx.clock.now());
    return store.enrollments
      .filter(
        (e) =>
          e.orgId === orgId &&
          (query.courseId === undefined || e.courseId === query.courseId) &&
          (query.resourceType === undefined || e.resourceType === query.resourceType) &&
          (query.studentId === undefined || e.userId === query.studentId),
      )
      .map((e) => ({ enrollment: e, row: rowOf(e, today) }))
      .filter(({ row }) => query.status === undefined || row.status === query.status)
      .sort((a, b) => b.enrollment.createdAt - a.enrollment.createdAt)
      .slice(0, query.limit)
      .map(({ row }) => row);
  });
}
