import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { badRequest, contentLocked, notFound } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { courseAccess } from '../learning/access.js';
import type { Learner } from '../learning/learner.js';
import { evaluateCourse, type CourseEvaluation } from '../learning/unlock.js';
import { curriculumView, enrollmentView, lectureView } from '../learning/views.js';
import { ServiceError } from '../http/errors.js';
import {
  myCourse,
  myEnrollments,
  myLecture,
  myProgress,
  patchLectureProgress,
  reportItemEvent,
  reportLectureOpened,
  reportVideoProgress,
} from '../../../web/core/contract/learning.js';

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
  const learnerOnly = [guards.authenticate, guards.requireOrgContext];

  route(api, myEnrollments, learnerOnly, ({ request, query }) => {
    const caller = orgCallerOf(request);
    const list = learning.enrollments
      .filter(
        (e) =>
          e.userId === caller.user.id &&
          e.orgId === caller.org.orgId &&
          (query.resourceType === undefined || e.resourceType === query.resourceType),
      )
      .sort((a, b) => b.createdAt - a.createdAt);
    const start = (query.page - 1) * query.limit;
    return list
      .slice(start, start + query.limit)
      .map((e) => enrollmentView(ctx.db, e, learner.media));
  });

  // One summary per course the learner can study today; closed courses have none.
  route(api, myProgress, learnerOnly, ({ request }) => {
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
    return summaries;
  });

  route(api, myCourse, learnerOnly, ({ request, params }) => {
    const { access, evaluation } = learner.course(orgCallerOf(request), params.courseId as string);
    return curriculumView(ctx.db, access, evaluation, learner.media);
  });

  route(api, myLecture, learnerOnly, ({ request, params }) => {
    const caller = orgCallerOf(request);
    const { access, evaluation } = learner.course(caller, params.courseId as string);
    const status = evaluation.lecture(params.lectureId as string);
    if (!status) throw notFound('Lecture not found');
    if (!status.unlocked) throw contentLocked('Lecture is locked');
    return lectureView(ctx.db, access, status, caller.user.id, learner.media);
  });

  route(api, reportLectureOpened, learnerOnly, ({ request, params, body, reply }) => {
    const caller = orgCallerOf(request);
    const { evaluation } = learner.enrollment(caller, params.enrollmentId as string);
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
    return { lectureId: body.lectureId, opened: true };
  });

  route(api, patchLectureProgress, learnerOnly, ({ request, params, body }) => {
    const caller = orgCallerOf(request);
    if (body.completed && body.progressPercent !== 100) {
      throw badRequest('A completed lecture has progressPercent 100');
    }
    const { access, evaluation } = learner.enrollment(caller, params.enrollmentId as string);
    const lectureId = params.lectureId as string;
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
    return {
      lectureId,
      progressPercent: after.progressPercent,
      completed: after.complete,
    };
  });

  route(api, reportItemEvent, learnerOnly, ({ request, params, body }) => {
    const caller = orgCallerOf(request);
    const { access, evaluation } = learner.enrollment(caller, params.enrollmentId as string);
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
    return {
      lectureItemId: String(itemId),
      event: body.event,
      completedItemIds: [...doneItemIds(after)].filter((id) => !before.has(id)).map(String),
    };
  });

  route(api, reportVideoProgress, learnerOnly, ({ request, params, body }) => {
    const caller = orgCallerOf(request);
    const { access, evaluation } = learner.enrollment(caller, params.enrollmentId as string);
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
    record.watchedSec = Math.min(duration, record.watchedSec + Math.min(body.watchedSec, duration));
    if (record.completedAt === null && duration > 0) {
      if (record.watchedSec >= VIDEO_COMPLETION_RATIO * duration) record.completedAt = now;
    }
    record.updatedAt = now;
    learning.videoProgress.set(key, record);

    const after = evaluateCourse(learning, access, caller.user.id);
    return {
      mediaId: body.mediaId,
      positionSec: record.positionSec,
      watchedSec: record.watchedSec,
      percent: duration > 0 ? Math.floor((record.watchedSec / duration) * 100) : 0,
      completed: record.completedAt !== null,
      completedItemIds: [...doneItemIds(after)].filter((id) => !before.has(id)).map(String),
    };
  });
}
