// Staff read who may study what in their own organization. Learners have their own list under
// /me; grants of other organizations never show here.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { notFound, unprocessable } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { grantSource, isLiveGrant } from '../learning/access.js';
import { newId } from '../security/tokens.js';
import { ALREADY_ENROLLED } from './catalog.js';
import { vietnamDate } from '../learning/dates.js';
import type { Enrollment } from '../store/learning-types.js';
import {
  grantEnrollment,
  listEnrollments,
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
} as const;

/**
 * The last day of a grant: an end date as given, or the start moved on by the duration the way
 * the calendar of the client's hint moves it (31 January plus a month is 3 March).
 */
export function grantTermEnd(grant: EnrollmentGrant, start: string): string | null {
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
      status: enrollmentStatusOn(enrollment, today),
      termStart: enrollment.termStart,
      termEnd: enrollment.termEnd,
    };
  };

  // Only a learner of the caller's organization can be granted, and only a course of it; anything
  // else answers like an unknown id.
  route(api, grantEnrollment, [...read, guards.requireOrgEdit], ({ request, body, reply }) => {
    const orgId = orgOf(request);
    const membership = ctx.db.membership(body.studentId, orgId);
    if (!membership?.active || membership.role !== 'student') {
      throw notFound(ENROLLMENT_MESSAGES.studentNotFound);
    }
    const course = store.courses.get(body.courseId);
    if (!course || course.orgId !== orgId || course.deletedAt !== null) {
      throw notFound(ENROLLMENT_MESSAGES.courseNotFound);
    }
    const today = vietnamDate(ctx.clock.now());
    const live = store
      .enrollmentsOf(body.studentId, course.id)
      .some((e) => e.resourceType === 'course' && isLiveGrant(e, today));
    if (live) throw unprocessable(ALREADY_ENROLLED);
    const termStart = body.termStart ?? today;
    const enrollment: Enrollment = {
      id: newId(),
      userId: body.studentId,
      orgId,
      courseId: course.id,
      resourceType: 'course',
      resourceId: course.id,
      type: 'granted',
      status: 'active',
      termStart,
      termEnd: grantTermEnd(body, termStart),
      createdAt: ctx.clock.now(),
    };
    store.enrollments.push(enrollment);
    reply.status(201);
    return rowOf(enrollment, today);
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
