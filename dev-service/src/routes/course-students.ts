// Teachers follow one learner through a course's locks and help them on: a lecture opened or an
// item counted as done, each with a reason. Staff of the course's organization only; writes need
// the "edit" permission; grants and courses of other organizations answer like unknown ones.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { CourseAuthoring } from '../authoring/courses.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { notFound } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { courseAccess } from '../learning/access.js';
import { vietnamDate } from '../learning/dates.js';
import { evaluateCourse } from '../learning/unlock.js';
import type { Enrollment, TeacherOverride } from '../store/learning-types.js';
import {
  markItemDone,
  studentLocks,
  undoLectureUnlock,
  unlockLecture,
  unmarkItemDone,
} from '../../../web/core/contract/courses.js';

export const HELP_MESSAGES = {
  studentNotFound: 'Student not found',
  enrollmentNotFound: 'Enrollment not found',
  unlockNotFound: 'Lecture unlock not found',
  overrideNotFound: 'Item override not found',
} as const;

export function registerCourseStudentRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  authoring: CourseAuthoring,
): void {
  const store = ctx.db.learning;
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];
  const orgOf = (request: FastifyRequest) => orgCallerOf(request).org;

  /** A grant on a course of the caller's organization. */
  const enrollmentOf = (request: FastifyRequest, id: string | undefined): Enrollment => {
    const found = store.enrollments.find((e) => e.id === id);
    const course = found && store.courses.get(found.courseId);
    if (!found || !course || course.orgId !== orgOf(request).orgId) {
      throw notFound(HELP_MESSAGES.enrollmentNotFound);
    }
    return found;
  };

  const record = (
    list: TeacherOverride[],
    request: FastifyRequest,
    enrollment: Enrollment,
    targetId: string,
    reason: string,
  ) => {
    const existing = list.find((o) => o.userId === enrollment.userId && o.targetId === targetId);
    const entry: TeacherOverride = {
      userId: enrollment.userId,
      enrollmentId: enrollment.id,
      targetId,
      reason,
      byUserId: orgCallerOf(request).user.id,
      at: ctx.clock.now(),
    };
    if (existing) Object.assign(existing, entry);
    else list.push(entry);
    return { targetId, reason };
  };

  const drop = (list: TeacherOverride[], userId: string, targetId: string, message: string) => {
    const index = list.findIndex((o) => o.userId === userId && o.targetId === targetId);
    if (index < 0) throw notFound(message);
    list.splice(index, 1);
    return null;
  };

  route(api, studentLocks, read, ({ request, params }) => {
    const org = orgOf(request);
    const course = authoring.course(org.orgId, params.courseId as string);
    let access;
    try {
      access = courseAccess(
        store,
        org,
        params.studentId as string,
        course.id,
        vietnamDate(ctx.clock.now()),
      );
    } catch {
      throw notFound(HELP_MESSAGES.studentNotFound);
    }
    const evaluation = evaluateCourse(store, access, access.enrollment.userId);
    return {
      enrollmentId: access.enrollment.id,
      lectures: evaluation.lectures.map((l) => ({
        id: l.lecture.id,
        title: l.lecture.title,
        open: l.unlocked,
        via: l.via,
        reason: l.reason,
        items: l.items.map((i) => ({
          id: i.item.id,
          title: i.displayName,
          done: i.done,
          state: i.state,
          requirements: i.requirements,
        })),
      })),
    };
  });

  route(api, unlockLecture, write, ({ request, params, body, reply }) => {
    const enrollment = enrollmentOf(request, params.enrollmentId);
    const lecture = authoring.lecture(orgOf(request).orgId, body.lectureId);
    if (lecture.courseId !== enrollment.courseId) throw notFound('Lecture not found');
    reply.status(201);
    return record(store.lectureUnlocks, request, enrollment, lecture.id, body.reason);
  });

  route(api, undoLectureUnlock, write, ({ request, params }) => {
    const enrollment = enrollmentOf(request, params.enrollmentId);
    return drop(
      store.lectureUnlocks,
      enrollment.userId,
      params.lectureId as string,
      HELP_MESSAGES.unlockNotFound,
    );
  });

  route(api, markItemDone, write, ({ request, params, body, reply }) => {
    const enrollment = enrollmentOf(request, params.enrollmentId);
    const item = authoring.itemById(orgOf(request).orgId, String(body.lectureItemId));
    if (store.lectures.get(item.lectureId)?.courseId !== enrollment.courseId) {
      throw notFound('Lecture item not found');
    }
    reply.status(201);
    return record(store.itemOverrides, request, enrollment, String(item.id), body.reason);
  });

  route(api, unmarkItemDone, write, ({ request, params }) => {
    const enrollment = enrollmentOf(request, params.enrollmentId);
    return drop(
      store.itemOverrides,
      enrollment.userId,
      String(Number(params.itemId)),
      HELP_MESSAGES.overrideNotFound,
    );
  });
}
