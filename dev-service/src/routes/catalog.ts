import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { forbidden, notFound, unprocessable } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { COURSE_MESSAGES, courseInOrg, isLiveGrant } from '../learning/access.js';
import type { Learner } from '../learning/learner.js';
import { catalogCourse, catalogDetail, catalogLecture, enrollmentView } from '../learning/views.js';
import { newId } from '../security/tokens.js';
import type { Course } from '../store/learning-types.js';
import {
  catalogCourseById,
  catalogCourses,
  catalogLectureById,
  catalogTags,
  enroll,
} from '../../../web/core/contract/catalog.js';

export const ALREADY_ENROLLED = 'Student already has an active enrollment for this resource';

const listed = (course: Course) => course.status === 'published' && course.deletedAt === null;

export function registerCatalogRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  learner: Learner,
): void {
  const { db } = ctx;
  const { learning } = db;
  const inOrg = [guards.authenticate, guards.requireOrgContext];

  /** A course the catalog shows: published, not removed, in the caller's organization. */
  const listedCourse = (org: Parameters<typeof courseInOrg>[1], courseId: string) => {
    const course = courseInOrg(learning, org, courseId);
    if (!listed(course)) throw notFound(COURSE_MESSAGES.notFound);
    return course;
  };

  route(api, catalogTags, inOrg, () =>
    learning.tags.map((t) => ({ id: t.id, name: t.name, color: t.color })),
  );

  route(api, catalogCourses, inOrg, ({ request, query }) => {
    const { org } = orgCallerOf(request);
    const courses = [...learning.courses.values()]
      .filter((c) => c.orgId === org.orgId && listed(c))
      .filter((c) => query.tagId === undefined || c.tagIds.includes(query.tagId))
      .sort((a, b) => (b.publishedAt ?? 0) - (a.publishedAt ?? 0));
    const start = (query.page - 1) * query.limit;
    return courses
      .slice(start, start + query.limit)
      .map((c) => catalogCourse(db, c, learner.media));
  });

  route(api, catalogCourseById, inOrg, ({ request, params }) => {
    const course = listedCourse(orgCallerOf(request).org, params.courseId as string);
    return catalogDetail(db, course, learner.media);
  });

  route(api, catalogLectureById, inOrg, ({ request, params }) => {
    const course = listedCourse(orgCallerOf(request).org, params.courseId as string);
    const lecture = learning.lectures.get(params.lectureId as string);
    if (!lecture || lecture.courseId !== course.id) throw notFound('Lecture not found');
    return catalogLecture(db, lecture);
  });

  route(
    api,
    enroll,
    [guards.authenticate, guards.requireOrgRole('student')],
    ({ request, params, body, reply }) => {
      const caller = orgCallerOf(request);
      const course = courseInOrg(learning, caller.org, params.courseId as string);
      if (course.deletedAt !== null) throw notFound(COURSE_MESSAGES.gone);
      if (course.status !== 'published') throw forbidden(COURSE_MESSAGES.unpublished);

      const belongs =
        body.resourceType === 'course'
          ? body.resourceId === course.id
          : body.resourceType === 'chapter'
            ? learning.chapters.get(body.resourceId)?.courseId === course.id
            : learning.lectures.get(body.resourceId)?.courseId === course.id;
      if (!belongs) throw notFound('Resource not found in this course');

      const today = learner.today();
      const live = learning
        .enrollmentsOf(caller.user.id, course.id)
        .some(
          (e) =>
            e.resourceType === body.resourceType &&
            e.resourceId === body.resourceId &&
            isLiveGrant(e, today),
        );
      if (live) throw unprocessable(ALREADY_ENROLLED);

      const enrollment = {
        id: newId(),
        userId: caller.user.id,
        orgId: caller.org.orgId,
        courseId: course.id,
        resourceType: body.resourceType,
        resourceId: body.resourceId,
        type: 'self' as const,
        status: 'active' as const,
        termStart: today,
        termEnd: null,
        createdAt: ctx.clock.now(),
      };
      learning.enrollments.push(enrollment);
      reply.status(201);
      return enrollmentView(db, enrollment, learner.media);
    },
  );
}
