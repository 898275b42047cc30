import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { badRequest, contentLocked, notFound } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { courseAccess } from '../learning/access.js';
import type { Learner } from '../learning/learner.js';
import { evaluateCourse, type CourseEvaluation } from '../learning/unlock.js';
import { curriculumView, enrollmentView, lectureView } from '../learning/views.js';
import { ServiceError } from '../http/errors.js';

const listQuery = z.object({
  resourceType: z.enum(['course', 'chapter', 'lecture']).optional(),
  page: z.coerce.number().int().min(1).default(1),
  limit: z.coerce.number().int().min(1).max(500).default(100),
});

const openedBody = z.object({ lectureId: z.string().min(1) });
const lectureProgressBody = z.object({
  progressPercent: z.number().int().min(0).max(100),
  completed: z.boolean().optional(),
});
const itemProgressBody = z.object({
  lectureItemId: z.union([z.number().int().positive(), z.string().regex(/^\d+$/)]),
  event: z.enum(['opened', 'last_page']),
});
const videoProgressBody = z.object({
  mediaId: z.string().min(1),
  positionSec: z.number().min(0),
  watchedSec: z.number().min(0),
});

/** A video counts as watched at this share of its length. */
export const VIDEO_COMPLETION_RATIO = 0.8;

function doneItemIds(evaluation: CourseEvaluation): Set<number> {
  return new Set(
    evaluation.lectures.flatMap((l) => l.items.filter((s) => s.done).map((s) => s.item.id)),
  );
}

export function registerLearningRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  learner: Learner,
): void {
  const { learning } = ctx.db;
  const learnerOnly = { preHandler: [guards.authenticate, guards.requireOrgContext] };

  api.get('/me/enrollments', learnerOnly, async (request) => {
    const caller = orgCallerOf(request);
    const query = parseInput(listQuery, request.query);
    const list = learning.enrollments
      .filter(
        (e) =>
          e.userId === caller.user.id &&
          e.orgId === caller.org.orgId &&
          (query.resourceType === undefined || e.resourceType === query.resourceType),
      )
      .sort((a, b) => b.createdAt - a.createdAt);
    const start = (query.page - 1) * query.limit;
    return envelope(
      list.slice(start, start + query.limit).map((e) => enrollmentView(ctx.db, e, learner.media)),
    );
  });

  // One summary per course the learner can study today; closed courses have none.
  api.get('/me/progress', learnerOnly, async (request) => {
    const caller = orgCallerOf(request);
    const courseIds = new Set(
      learning
        .enrollmentsOf(caller.user.id)
        .filter((e) => e.orgId === caller.org.orgId)
        .map((e) => e.courseId),
    );
    const summaries = [];
    for (const courseId of courseIds) {
      try {
        const access = courseAccess(
          learning,
          caller.org,
          caller.user.id,
          courseId,
          learner.today(),
        );
        summaries.push({
          courseId,
          ...evaluateCourse(learning, access, caller.user.id).progress,
        });
      } catch (error) {
        if (!(error instanceof ServiceError)) throw error;
      }
    }
    return envelope(summaries);
  });

  api.get<{ Params: { courseId: string } }>(
    '/me/courses/:courseId',
    learnerOnly,
    async (request) => {
      const { access, evaluation } = learner.course(orgCallerOf(request), request.params.courseId);
      return envelope(curriculumView(ctx.db, access, evaluation, learner.media));
    },
  );

  api.get<{ Params: { courseId: string; lectureId: string } }>(
    '/me/courses/:courseId/lectures/:lectureId',
    learnerOnly,
    async (request) => {
      const caller = orgCallerOf(request);
      const { access, evaluation } = learner.course(caller, request.params.courseId);
      const status = evaluation.lecture(request.params.lectureId);
      if (!status) throw notFound('Lecture not found');
      if (!status.unlocked) throw contentLocked('Lecture is locked');
      return envelope(lectureView(ctx.db, access, status, caller.user.id, learner.media));
    },
  );

  api.post<{ Params: { enrollmentId: string } }>(
    '/enrollments/:enrollmentId/lecture-progress',
    learnerOnly,
    async (request, reply) => {
      const caller = orgCallerOf(request);
      const body = parseInput(openedBody, request.body);
      const { evaluation } = learner.enrollment(caller, request.params.enrollmentId);
      const status = evaluation.lecture(body.lectureId);
      if (!status) throw notFound('Lecture not found');
      if (!status.unlocked) throw contentLocked('Lecture is locked');
      const key = `${caller.user.id}:${body.lectureId}`;
      const now = ctx.clock.now();
      const existing = learning.lectureProgress.get(key);
      if (!existing) {
        learning.lectureProgress.set(key, {
          userId: caller.user.id,
          lectureId: body.lectureId,
          openedAt: now,
          reportedPercent: 0,
          reportedCompleted: false,
          updatedAt: now,
        });
        reply.status(201);
      }
      return envelope({ lectureId: body.lectureId, opened: true });
    },
  );

  api.patch<{ Params: { enrollmentId: string; lectureId: string } }>(
    '/enrollments/:enrollmentId/lecture-progress/:lectureId',
    learnerOnly,
    async (request) => {
      const caller = orgCallerOf(request);
      const body = parseInput(lectureProgressBody, request.body);
      if (body.completed && body.progressPercent !== 100) {
        throw badRequest('A completed lecture has progressPercent 100');
      }
      const { access, evaluation } = learner.enrollment(caller, request.params.enrollmentId);
      const lectureId = request.params.lectureId;
      const status = evaluation.lecture(lectureId);
      if (!status) throw notFound('Lecture not found');
      if (!status.unlocked) throw contentLocked('Lecture is locked');
      const key = `${caller.user.id}:${lectureId}`;
      const now = ctx.clock.now();
      const record = learning.lectureProgress.get(key) ?? {
        userId: caller.user.id,
        lectureId,
        openedAt: now,
        reportedPercent: 0,
        reportedCompleted: false,
        updatedAt: now,
      };
      // Reports only ever raise progress; completion itself is the rules' call.
      record.reportedPercent = Math.max(record.reportedPercent, body.progressPercent);
      record.reportedCompleted ||= body.completed === true;
      record.updatedAt = now;
      learning.lectureProgress.set(key, record);
      const after = evaluateCourse(learning, access, caller.user.id).lecture(lectureId)!;
      return envelope({
        lectureId,
        progressPercent: after.progressPercent,
        completed: after.complete,
      });
    },
  );

  api.post<{ Params: { enrollmentId: string } }>(
    '/enrollments/:enrollmentId/item-progress',
    learnerOnly,
    async (request) => {
      const caller = orgCallerOf(request);
      const body = parseInput(itemProgressBody, request.body);
      const { access, evaluation } = learner.enrollment(caller, request.params.enrollmentId);
      const itemId = Number(body.lectureItemId);
      const found = evaluation.item(itemId);
      if (!found || found.item.item.itemType !== 'document') {
        throw notFound('Document item not found in this course');
      }
      if (!found.item.open) throw contentLocked();
      const before = doneItemIds(evaluation);
      const key = `${caller.user.id}:${itemId}`;
      const record = learning.documentProgress.get(key) ?? {
        userId: caller.user.id,
        itemId,
        openedAt: null,
        lastPageAt: null,
      };
      const now = ctx.clock.now();
      // Reaching the last page implies the document was opened.
      record.openedAt ??= now;
      if (body.event === 'last_page') record.lastPageAt ??= now;
      learning.documentProgress.set(key, record);
      const after = evaluateCourse(learning, access, caller.user.id);
      return envelope({
        lectureItemId: String(itemId),
        event: body.event,
        completedItemIds: [...doneItemIds(after)].filter((id) => !before.has(id)).map(String),
      });
    },
  );

  api.post<{ Params: { enrollmentId: string } }>(
    '/enrollments/:enrollmentId/video-progress',
    learnerOnly,
    async (request) => {
      const caller = orgCallerOf(request);
      const body = parseInput(videoProgressBody, request.body);
      const { access, evaluation } = learner.enrollment(caller, request.params.enrollmentId);
      const showing = evaluation.lectures.flatMap((l) =>
        l.items.filter((s) => s.item.itemType === 'video' && s.item.mediaId === body.mediaId),
      );
      const asset = learning.media.get(body.mediaId);
      if (showing.length === 0 || !asset) throw notFound('Video not found in this course');
      if (!showing.some((s) => s.open)) throw contentLocked();

      const before = doneItemIds(evaluation);
      const duration = asset.durationSec ?? 0;
      const key = `${caller.user.id}:${body.mediaId}`;
      const now = ctx.clock.now();
      const record = learning.videoProgress.get(key) ?? {
        userId: caller.user.id,
        mediaId: body.mediaId,
        positionSec: 0,
        watchedSec: 0,
        completedAt: null,
        updatedAt: now,
      };
      record.positionSec = Math.min(body.positionSec, duration);
      record.watchedSec = Math.min(
        duration,
        record.watchedSec + Math.min(body.watchedSec, duration),
      );
      if (record.completedAt === null && duration > 0) {
        if (record.watchedSec >= VIDEO_COMPLETION_RATIO * duration) record.completedAt = now;
      }
      record.updatedAt = now;
      learning.videoProgress.set(key, record);

      const after = evaluateCourse(learning, access, caller.user.id);
      return envelope({
        mediaId: body.mediaId,
        positionSec: record.positionSec,
        watchedSec: record.watchedSec,
        percent: duration > 0 ? Math.floor((record.watchedSec / duration) * 100) : 0,
        completed: record.completedAt !== null,
        completedItemIds: [...doneItemIds(after)].filter((id) => !before.has(id)).map(String),
      });
    },
  );
}
