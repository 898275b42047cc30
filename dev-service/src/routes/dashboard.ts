// The staff home's counters: what one organization holds, counted the way its own lists count.
import type { FastifyInstance } from 'fastify';
import { dashboardSummary } from '../../../web/core/contract/dashboard.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { classesOf } from '../imports/classes.js';

export function registerDashboardRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const staff = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];

  route(api, dashboardSummary, staff, ({ request }) => {
    const orgId = orgCallerOf(request).org.orgId;
    const { db } = ctx;
    const courses = [...db.learning.courses.values()].filter(
      (c) => c.deletedAt === null && c.orgId === orgId,
    );
    const courseIds = new Set(courses.map((c) => c.id));
    return {
      classes: classesOf(db).filter((c) => c.orgId === orgId).length,
      // One person enrolled twice is one learner.
      students: new Set(
        db.memberships
          .filter((m) => m.active && m.role === 'student' && m.orgId === orgId)
          .map((m) => m.userId),
      ).size,
      courses: courses.length,
      lectures: [...db.learning.lectures.values()].filter((l) => courseIds.has(l.courseId)).length,
      exams: [...db.exams.tests.values()].filter((t) => t.orgId === orgId).length,
      examSchedules: [...db.exams.schedules.values()].filter((s) => s.orgId === orgId).length,
    };
  });
}
