import type { FastifyInstance } from 'fastify';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import type { AnswerReviewRequest, ExamAttemptRequest } from '../exams/types.js';
import { route } from '../http/contract.js';
import { badRequest, conflict, notFound, unprocessable } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { newId } from '../security/tokens.js';
import type { QuizAttemptRequest } from '../store/learning-types.js';
import { QUIZ_WINDOW_MS } from './quiz-access.js';
import {
  answerReviewRequests,
  decideAnswerReviewRequest,
  decideExamAttemptRequest,
  examAttemptRequests,
  quizAttemptRequests,
  resolveQuizAttemptRequest,
} from '../../../web/core/contract/requests.js';

export const REQUEST_MESSAGES = {
  notFound: 'Request not found',
  handled: 'Request already handled',
  reasonRequired: 'A reason is required to deny a request',
  noNextLecture: 'There is no next lecture to unlock',
  notEnrolled: 'The learner is no longer enrolled in this course',
} as const;

/** Why an opened lecture was opened, as the learner-help screens list it. */
const UNLOCK_REASON = 'Mở bài tiếp theo theo yêu cầu làm lại bài kiểm tra';

export function registerRequestRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const { learning, exams } = ctx.db;
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];

  const nameOf = (userId: string) => ctx.db.users.get(userId)?.fullName ?? '';

  // Quiz requests --------------------------------------------------------------------------------

  /** The lecture a gate quiz keeps closed: the one after it in study order. */
  function nextLectureOf(lectureId: string) {
    const lecture = learning.lectures.get(lectureId);
    if (!lecture) return undefined;
    const lectures = learning.courseLectures(lecture.courseId);
    return lectures[lectures.findIndex((l) => l.id === lectureId) + 1];
  }

  /** The lecture a request's quiz keeps closed, when the quiz is its lecture's gate. */
  function keptClosed(r: QuizAttemptRequest) {
    const item = learning.itemsOf(r.lectureId).find((i) => i.quizId === r.quizId);
    return item?.isGate ? nextLectureOf(r.lectureId) : undefined;
  }

  function quizRequestOrgId(r: QuizAttemptRequest): string | undefined {
    return learning.quizzes.get(r.quizId)?.orgId;
  }

  function quizRequestView(r: QuizAttemptRequest) {
    const quiz = learning.quizzes.get(r.quizId);
    const lecture = learning.lectures.get(r.lectureId);
    const course = lecture ? learning.courses.get(lecture.courseId) : undefined;
    const item = learning.itemsOf(r.lectureId).find((i) => i.quizId === r.quizId);
    const earlier = learning
      .attemptsOf(r.userId, r.quizId)
      .filter((a) => a.submittedAt < r.createdAt);
    const gate = item?.isGate ?? false;
    const exhausted = quiz !== undefined && earlier.length >= quiz.attemptsAllowed;
    const now = ctx.clock.now();
    let status: string = r.status;
    if (status === 'window_open' && r.windowEnd !== null && r.windowEnd <= now) status = 'expired';
    // Staff read a used window as a finished attempt.
    if (status === 'used') status = 'completed';
    return {
      id: r.id,
      studentName: nameOf(r.userId),
      quizTitle: quiz?.title ?? '',
      courseName: course?.title ?? '',
      lectureTitle: lecture?.title ?? '',
      attemptNo: r.attemptNo,
      autoApproved: quiz !== undefined && r.attemptNo <= quiz.autoApproveLimit,
      trigger: gate && exhausted ? 'gate_exhausted' : null,
      status,
      resolution: r.resolution,
      resolvedAt: r.resolvedAt === null ? null : iso(r.resolvedAt),
      createdAt: iso(r.createdAt),
      scores: earlier.map((a) => a.score),
      nextLectureTitle: gate ? (keptClosed(r)?.title ?? null) : null,
      studentNote: r.note,
    };
  }

  function quizRequestFor(orgId: string, id: string): QuizAttemptRequest {
    const found = learning.quizRequests.find((r) => r.id === id);
    // Another organization's request is as unknown as a missing one.
    if (!found || quizRequestOrgId(found) !== orgId) throw notFound(REQUEST_MESSAGES.notFound);
    return found;
  }

  route(api, quizAttemptRequests, read, ({ request, query }) => {
    const { orgId } = orgCallerOf(request).org;
    return learning.quizRequests
      .filter((r) => quizRequestOrgId(r) === orgId)
      .sort((a, b) => b.createdAt - a.createdAt)
      .map(quizRequestView)
      .filter((v) => query.status === undefined || v.status === query.status)
      .slice(0, query.limit);
  });

  // The first resolver wins; a later one learns that someone else was faster.
  route(api, resolveQuizAttemptRequest, write, ({ request, params, body }) => {
    const caller = orgCallerOf(request);
    const record = quizRequestFor(caller.org.orgId, params.id as string);
    if (record.status !== 'awaiting_owner') throw conflict(REQUEST_MESSAGES.handled);
    const note = body.resolverNote?.trim() ?? '';
    if (body.resolution === 'denied' && !note) throw badRequest(REQUEST_MESSAGES.reasonRequired);
    const now = ctx.clock.now();
    switch (body.resolution) {
      case 'extra_attempt':
        // The same one-day window an automatic attempt gets; the exam engine opens on it.
        record.status = 'window_open';
        record.windowEnd = now + QUIZ_WINDOW_MS;
        break;
      case 'marked_passed':
        // The unlock evaluator counts the quiz as done from this resolution on.
        record.status = 'used';
        break;
      case 'unlocked_next': {
        const lecture = learning.lectures.get(record.lectureId);
        const next = keptClosed(record);
        if (!lecture || !next) throw unprocessable(REQUEST_MESSAGES.noNextLecture);
        const enrollment = learning
          .enrollmentsOf(record.userId, lecture.courseId)
          .find((e) => e.status === 'active');
        if (!enrollment) throw unprocessable(REQUEST_MESSAGES.notEnrolled);
        if (!learning.lectureUnlockOf(record.userId, next.id)) {
          learning.lectureUnlocks.push({
            userId: record.userId,
            enrollmentId: enrollment.id,
            targetId: next.id,
            reason: UNLOCK_REASON,
            byUserId: caller.user.id,
            at: now,
          });
        }
        record.status = 'used';
        break;
      }
      case 'denied':
        record.status = 'denied';
        record.resolverNote = note;
        break;
    }
    record.resolution = body.resolution;
    record.resolvedAt = now;
    return quizRequestView(record);
  });

  // Exam attempt requests ------------------------------------------------------------------------

  function examRequestView(r: ExamAttemptRequest) {
    const schedule = exams.schedules.get(r.scheduleId);
    const test = schedule ? exams.tests.get(schedule.testId) : undefined;
    return {
      id: r.id,
      studentName: nameOf(r.userId),
      testName: test?.name ?? null,
      scheduleId: schedule ? schedule.id : null,
      startAt: schedule?.startAt == null ? null : iso(schedule.startAt),
      endAt: schedule?.endAt == null ? null : iso(schedule.endAt),
      status: r.status,
      createdAt: iso(r.createdAt),
    };
  }

  const examRequestOrgId = (r: ExamAttemptRequest) => exams.schedules.get(r.scheduleId)?.orgId;

  route(api, examAttemptRequests, read, ({ request, query }) => {
    const { orgId } = orgCallerOf(request).org;
    return exams.attemptRequests
      .filter((r) => examRequestOrgId(r) === orgId)
      .filter((r) => query.status === undefined || r.status === query.status)
      .sort((a, b) => b.createdAt - a.createdAt)
      .slice(0, query.limit)
      .map(examRequestView);
  });

  route(api, decideExamAttemptRequest, write, ({ request, params, body }) => {
    const { orgId } = orgCallerOf(request).org;
    const record = exams.attemptRequests.find((r) => r.id === params.id);
    if (!record || examRequestOrgId(record) !== orgId) throw notFound(REQUEST_MESSAGES.notFound);
    if (record.status !== 'pending') throw conflict(REQUEST_MESSAGES.handled);
    record.status = body.status;
    if (body.status === 'approved') {
      // Counted by the exam engine on top of the schedule's attempt limit.
      exams.grants.push({
        id: newId(),
        scheduleId: record.scheduleId,
        studentId: record.userId,
        createdAt: ctx.clock.now(),
      });
    }
    return examRequestView(record);
  });

  // Answer reviews -------------------------------------------------------------------------------

  const reviewOrgId = (r: AnswerReviewRequest) => {
    const attempt = exams.attempts.get(r.attemptId);
    return attempt && exams.schedules.get(attempt.scheduleId)?.orgId;
  };

  const reviewView = (r: AnswerReviewRequest) => ({
    id: r.id,
    studentId: r.studentId,
    studentName: ctx.db.users.get(r.studentId)?.fullName ?? null,
    attemptId: r.attemptId,
    type: r.type,
    status: r.status,
    createdAt: iso(r.createdAt),
  });

  route(api, answerReviewRequests, read, ({ request, query }) => {
    const { orgId } = orgCallerOf(request).org;
    return exams.reviewRequests
      .filter((r) => reviewOrgId(r) === orgId)
      .filter((r) => query.status === undefined || r.status === query.status)
      .sort((a, b) => b.createdAt - a.createdAt)
      .slice(0, query.limit)
      .map(reviewView);
  });

  route(api, decideAnswerReviewRequest, write, ({ request, params, body }) => {
    const { orgId } = orgCallerOf(request).org;
    const record = exams.reviewRequests.find((r) => r.id === params.id);
    if (!record || reviewOrgId(record) !== orgId) throw notFound(REQUEST_MESSAGES.notFound);
    if (record.status !== 'pending') throw conflict(REQUEST_MESSAGES.handled);
    record.status = body.status;
    return reviewView(record);
  });
}
