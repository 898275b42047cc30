// Staff read who may study what in their own organization. Learners have their own list under
// /me; grants of other organizations never show here.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { vietnamDate } from '../learning/dates.js';
import type { Enrollment } from '../store/learning-types.js';
import {
  listEnrollments,
  type EnrollmentRow,
  type EnrollmentStatus,
} from '../../../web/core/contract/enrollments.js';

/** A grant past its last day reads as expired, though nobody changed it. */
export function enrollmentStatusOn(enrollment: Enrollment, today: string): EnrollmentStatus {
  if (enrollment.status === 'revoked') return 'revoked';
  if (enrollment.termEnd !== null && enrollment.termEnd < today) return 'expired';
  return 'active';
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
      // The stand-in has no classes or payments: a learner's own enrollment stands for a purchase.
      type: enrollment.type === 'self' ? 'purchase' : 'grant',
      status: enrollmentStatusOn(enrollment, today),
      termStart: enrollment.termStart,
      termEnd: enrollment.termEnd,
    };
  };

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
