// Teachers see a course's learners and how far each has come, follow one learner through the
// course's locks and help them on: a lecture opened or an item counted as done, each with a
// reason. Staff of the course's organization only; writes need the "edit" permission; grants and
// courses of other organizations answer like unknown ones.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { CourseAuthoring } from '../authoring/courses.js';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { notFound } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { courseAccess, grantSource, grantState, type CourseAccess } from '../learning/access.js';
import { vietnamDate } from '../learning/dates.js';
import { evaluateCourse, type ItemStatus, type LectureStatus } from '../learning/unlock.js';
import type { Course, Enrollment, TeacherOverride } from '../store/learning-types.js';
import {
  courseStudentProgress,
  courseStudents,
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

  const today = () => vietnamDate(ctx.clock.now());

  /**
   * One learner's standing in a course, whether or not the access still holds: figures of a
   * former learner are measured over the grants they had, so a list of old learners still tells
   * how far each came.
   */
  const standing = (course: Course, userId: string) => {
    const grants = store.enrollmentsOf(userId, course.id);
    if (grants.length === 0) return null;
    const day = today();
    const open = grants.filter((g) => grantState(g, day) === 'open');
    const counted = open.length > 0 ? open : grants;
    const latest = [...grants].sort((a, b) => b.createdAt - a.createdAt)[0]!;
    const shown = counted.find((g) => g.resourceType === 'course') ?? open[0] ?? latest;
    const access: CourseAccess = {
      course,
      enrollment: shown,
      wholeCourse: counted.some((g) => g.resourceType === 'course'),
      chapterIds: new Set(
        counted.filter((g) => g.resourceType === 'chapter').map((g) => g.resourceId),
      ),
      lectureIds: new Set(
        counted.filter((g) => g.resourceType === 'lecture').map((g) => g.resourceId),
      ),
    };
    // Lectures are published with their course: a draft course shows learners nothing yet.
    const evaluation = course.status === 'published' ? evaluateCourse(store, access, userId) : null;
    const user = ctx.db.users.get(userId);
    const isActive = open.length > 0;
    const row = {
      studentId: userId,
      studentName: user?.fullName ?? '',
      studentEmail: user?.email ?? '',
      isActive,
      status: isActive ? 'active' : shown.status === 'revoked' ? 'revoked' : 'expired',
      type: grantSource(shown),
      enrolledAt: iso(shown.createdAt),
      termEnd: shown.termEnd,
      completedLectures: evaluation?.progress.completedLectures ?? 0,
      totalLectures: evaluation?.progress.totalLectures ?? 0,
    };
    return { row, evaluation };
  };

  /** Every attempt at a quiz, graded or not: the exam engine's, and results recorded directly. */
  const attemptsAt = (userId: string, status: ItemStatus, minScore: number) => {
    const quiz = status.item.quizId ? store.quizzes.get(status.item.quizId) : undefined;
    if (!quiz) return [];
    const sat = [...ctx.db.exams.attempts.values()].filter(
      (a) => a.userId === userId && a.scheduleId === quiz.scheduleId,
    );
    const known = new Set(sat.map((a) => a.id));
    const recorded = store.attemptsOf(userId, quiz.id).filter((a) => !known.has(a.id));
    return [
      ...sat.map((a) => ({
        id: a.id,
        status: a.status,
        startedAt: a.startedAt,
        submittedAt: a.submittedAt,
        scoreRaw: a.scoreRaw,
        scorePercent: a.scorePercent,
        passed: a.passed,
      })),
      ...recorded.map((a) => ({
        id: a.id,
        status: 'graded',
        startedAt: a.submittedAt,
        submittedAt: a.submittedAt,
        scoreRaw: a.score,
        scorePercent: Math.round(a.score * 10),
        passed: a.score >= minScore,
      })),
    ]
      .sort((a, b) => a.startedAt - b.startedAt)
      .map((a) => ({
        ...a,
        startedAt: iso(a.startedAt),
        submittedAt: a.submittedAt === null ? null : iso(a.submittedAt),
      }));
  };

  const itemProgress = (course: Course, userId: string, status: ItemStatus) => {
    const { item } = status;
    const media = item.mediaId ? store.media.get(item.mediaId) : undefined;
    const video =
      item.itemType === 'video' && item.mediaId
        ? store.videoProgressOf(userId, item.mediaId)
        : undefined;
    const document =
      item.itemType === 'document' ? store.documentProgressOf(userId, item.id) : undefined;
    const viewedAt = Math.max(document?.openedAt ?? 0, document?.lastPageAt ?? 0);
    return {
      id: item.id,
      itemType: item.itemType,
      title: status.displayName,
      isRequired: item.isRequired,
      videoCompleted: video?.completedAt != null,
      videoWatchedSec: video?.watchedSec ?? 0,
      videoPositionSec: video?.positionSec ?? 0,
      durationSec: media?.durationSec ?? null,
      // Only the first opening is recorded.
      documentViews: document?.openedAt ? 1 : 0,
      lastViewedAt: viewedAt > 0 ? iso(viewedAt) : null,
      attempts:
        item.itemType === 'quiz'
          ? attemptsAt(userId, status, item.minScore ?? course.unlock.quizMinScore)
          : [],
    };
  };

  /** When a completed lecture was last brought forward: the latest moment one of its items counted. */
  const completedAt = (userId: string, lecture: LectureStatus): string | null => {
    if (!lecture.complete) return null;
    const moments = lecture.items.flatMap(({ item }) => {
      const override = store.itemOverrideOf(userId, item.id)?.at;
      const video = item.mediaId ? store.videoProgressOf(userId, item.mediaId)?.completedAt : null;
      const document = store.documentProgressOf(userId, item.id);
      const quiz = item.quizId ? store.attemptsOf(userId, item.quizId).at(-1)?.submittedAt : null;
      return [override, video, document?.lastPageAt, document?.openedAt, quiz].filter(
        (at): at is number => typeof at === 'number',
      );
    });
    const fallback = store.lectureProgressOf(userId, lecture.lecture.id)?.updatedAt;
    const latest = moments.length > 0 ? Math.max(...moments) : fallback;
    return latest === undefined ? null : iso(latest);
  };

  route(api, courseStudents, read, ({ request, params }) => {
    const course = authoring.course(orgOf(request).orgId, params.courseId as string);
    const learners = [
      ...new Set(store.enrollments.filter((e) => e.courseId === course.id).map((e) => e.userId)),
    ];
    return learners
      .filter((userId) => ctx.db.users.has(userId))
      .map((userId) => standing(course, userId)!.row)
      .sort((a, b) => a.studentName.localeCompare(b.studentName, 'vi'));
  });

  route(api, courseStudentProgress, read, ({ request, params }) => {
    const course = authoring.course(orgOf(request).orgId, params.courseId as string);
    const userId = params.studentId as string;
    const found = ctx.db.users.has(userId) ? standing(course, userId) : null;
    if (!found) throw notFound(HELP_MESSAGES.studentNotFound);
    const lectures = found.evaluation?.lectures ?? [];
    const chapterIds = [...new Set(lectures.map((l) => l.chapter.id))];
    return {
      student: found.row,
      chapters: chapterIds.map((chapterId) => {
        const inChapter = lectures.filter((l) => l.chapter.id === chapterId);
        return {
          id: chapterId,
          name: inChapter[0]!.chapter.title,
          lectures: inChapter.map((l) => ({
            id: l.lecture.id,
            title: l.lecture.title,
            completed: l.complete,
            completedAt: completedAt(userId, l),
            progressPercent: l.progressPercent,
            items: l.items.map((status) => itemProgress(course, userId, status)),
          })),
        };
      }),
    };
  });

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
