import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { ScheduleDesk } from '../exams/schedule-admin.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { route } from '../http/contract.js';
import type { NotificationCenter } from '../notifications/center.js';
import { grantExtraAttempt } from '../../../web/core/contract/exams.js';
import {
  createSchedule,
  deleteSchedule,
  listScheduleGrants,
  listStaffSchedules,
  revokeExtraAttempt,
  updateSchedule,
} from '../../../web/core/contract/scheduleAdmin.js';

export function registerScheduleAdminRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  notifications: NotificationCenter,
): void {
  const desk = new ScheduleDesk(ctx, notifications);
  // Every teacher of the organization sees its schedules; changing one needs the edit permission.
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];

  route(api, listStaffSchedules, read, ({ request, query }) =>
    desk.list(orgCallerOf(request), query.type, query.limit).map((s) => desk.view(s)),
  );

  route(api, createSchedule, write, ({ request, body, reply }) => {
    const schedule = desk.create(orgCallerOf(request), {
      ...body,
      classId: body.classId ?? null,
      courseId: body.courseId ?? null,
      studentId: body.studentId ?? null,
    });
    reply.status(201);
    return desk.view(schedule);
  });

  route(api, updateSchedule, write, ({ request, params, body }) =>
    desk.view(desk.update(orgCallerOf(request), params.scheduleId as string, body)),
  );

  route(api, deleteSchedule, write, ({ request, params }) => {
    desk.remove(orgCallerOf(request), params.scheduleId as string);
    return null;
  });

  route(api, listScheduleGrants, read, ({ request, params }) =>
    desk.grantsOf(orgCallerOf(request), params.scheduleId as string).map((g) => desk.grantView(g)),
  );

  route(api, grantExtraAttempt, write, ({ request, params, reply }) => {
    const grant = desk.grant(
      orgCallerOf(request),
      params.scheduleId as string,
      params.studentId as string,
    );
    reply.status(201);
    return { ...desk.grantView(grant), scheduleId: grant.scheduleId };
  });

  route(api, revokeExtraAttempt, write, ({ request, params }) => {
    desk.revoke(orgCallerOf(request), params.scheduleId as string, params.studentId as string);
    return null;
  });
}
