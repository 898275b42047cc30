import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { forbidden, notFound, unprocessable } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { COURSE_MESSAGES, courseInOrg, isLiveGrant } from '../learning/access.js';
import type { Learner } from '../learning/learner.js';
import { catalogCourse, catalogDetail, catalogLecture, enrollmentView } from '../learning/views.js';
import { newId } from '../security/tokens.js';
import type { Course } from '../store/learning-types.js';

const catalogQuery = z.object({
  page: z.coerce.number().int().min(1).default(1),
  limit: z.coerce.number().int().min(1).max(500).default(100),
  tagId: z.string().optional(),
});

const enrollBody = z.object({
  resourceId: z.string().min(1),
  resourceType: z.enum(['course', 'chapter', 'lecture']),
});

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
  const inOrg = { preHandler: [guards.authenticate, guards.requireOrgContext] };

  /** A course the catalog shows: published, not removed, in the caller's organization. */
  const listedCourse = (org: Parameters<typeof courseInOrg>[1], courseId: string) => {
    const course = courseInOrg(learning, org, courseId);
    if (!listed(course)) throw notFound(COURSE_MESSAGES.notFound);
    return course;
  };

  api.get('/catalog/tags', inOrg, async () =>
    envelope(learning.tags.map((t) => ({ id: t.id, name: t.name, color: t.color }))),
  );

  api.get('/catalog/courses', inOrg, async (request) => {
    const { org } = orgCallerOf(request);
    const query = parseInput(catalogQuery, request.query);
    const courses = [...learning.courses.values()]
      .filter((c) => c.orgId === org.orgId && listed(c))
      .filter((c) => query.tagId === undefined || c.tagIds.includes(query.tagId))
      .sort((a, b) => (b.publishedAt ?? 0) - (a.publishedAt ?? 0));
    const start = (query.page - 1) * query.limit;
    return envelope(
      courses.slice(start, start + query.limit).map((c) => catalogCourse(db, c, learner.media)),
    );
  });

  api.get<{ Params: { courseId: string } }>(
    '/catalog/courses/:courseId',
    inOrg,
    async (request) => {
      const course = listedCourse(orgCallerOf(request).org, request.params.courseId);
      return envelope(catalogDetail(db, course, learner.media));
    },
  );

  api.get<{ Params: { courseId: string; lectureId: string } }>(
    '/catalog/courses/:courseId/lectures/:lectureId',
    inOrg,
    async (request) => {
      const course = listedCourse(orgCallerOf(request).org, request.params.courseId);
      const lecture = learning.lectures.get(request.params.lectureId);
      if (!lecture || lecture.courseId !== course.id) throw notFound('Lecture not found');
      return envelope(catalogLecture(db, lecture));
    },
  );

  api.post<{ Params: { courseId: string } }>(
    '/catalog/courses/:courseId/enroll',
    { preHandler: [guards.authenticate, guards.requireOrgRole('student')] },
    async (request, reply) => {
      const caller = orgCallerOf(request);
      const body = parseInput(enrollBody, request.body);
      const course = courseInOrg(learning, caller.org, request.params.courseId);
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
      return envelope(enrollmentView(db, enrollment, learner.media));
    },
  );
}
