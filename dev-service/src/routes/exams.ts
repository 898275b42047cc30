import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { MESSAGES, type ExamEngine } from '../exams/engine.js';
import { conflict, unprocessable } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { route } from '../http/contract.js';
import {
  attemptResultById,
  myAttempt,
  mySchedules,
  relatedContent,
  requestExtraAttempt,
  requestReview,
  saveAnswer,
  scheduleById,
  startAttempt,
  submitAttempt,
} from '../../../web/core/contract/exams.js';
import { newId } from '../security/tokens.js';

export function registerExamRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  engine: ExamEngine,
): void {
  const { exams } = ctx.db;
  const inOrg = [guards.authenticate, guards.requireOrgContext];
  const learners = [guards.authenticate, guards.requireOrgRole('student')];

  route(api, mySchedules, inOrg, ({ request, query }) =>
    engine
      .schedulesOf(orgCallerOf(request))
      .slice(0, query.limit)
      .map((s) => engine.scheduleView(s)),
  );

  route(api, scheduleById, inOrg, ({ request, params }) =>
    engine.scheduleView(engine.visibleSchedule(orgCallerOf(request), params.scheduleId as string)),
  );

  // The running attempt, else the latest finished one, else null.
  route(api, myAttempt, inOrg, ({ request, params }) => {
    const caller = orgCallerOf(request);
    const schedule = engine.visibleSchedule(caller, params.scheduleId as string);
    const attempt = engine.currentAttempt(caller.user.id, schedule.id);
    return attempt ? engine.sheet(attempt) : null;
  });

  route(api, startAttempt, inOrg, ({ request, params, reply }) => {
    const caller = orgCallerOf(request);
    // Only the learners it is assigned to sit an exam.
    const schedule = engine.visibleSchedule(caller, params.scheduleId as string, true);
    const attempt = engine.start(caller, schedule);
    reply.status(201);
    return engine.sheet(attempt);
  });

  route(api, saveAnswer, inOrg, ({ request, params, body }) => {
    engine.save(orgCallerOf(request), params.attemptId as string, body);
    return null;
  });

  route(api, submitAttempt, inOrg, ({ request, params }) =>
    engine.attemptView(engine.submit(orgCallerOf(request), params.attemptId as string)),
  );

  route(api, attemptResultById, inOrg, ({ request, params }) =>
    engine.result(engine.attemptFor(orgCallerOf(request), params.attemptId as string, true)),
  );

  route(api, relatedContent, inOrg, ({ request, params }) => {
    const caller = orgCallerOf(request);
    return engine.relatedContent(caller, engine.attemptFor(caller, params.attemptId as string));
  });

  route(api, requestReview, inOrg, ({ request, params, body, reply }) => {
    const caller = orgCallerOf(request);
    const attempt = engine.attemptFor(caller, params.attemptId as string);
    if (attempt.status === 'in_progress') throw unprocessable(MESSAGES.reviewNotSubmitted);
    if (exams.reviewRequests.some((r) => r.attemptId === attempt.id)) {
      throw conflict(MESSAGES.reviewExists);
    }
    const record = {
      id: newId(),
      attemptId: attempt.id,
      studentId: caller.user.id,
      type: body.type,
      status: 'pending' as const,
      createdAt: ctx.clock.now(),
    };
    exams.reviewRequests.push(record);
    reply.status(201);
    return { ...record, createdAt: new Date(record.createdAt).toISOString() };
  });

  // One more attempt at a centralized exam, asked by a learner it is assigned to; a teacher
  // decides. Staff ask for nobody: the request is always the caller's own.
  route(api, requestExtraAttempt, learners, ({ request, body, reply }) => {
    const caller = orgCallerOf(request);
    const schedule = engine.visibleSchedule(caller, body.scheduleId, true);
    if (schedule.type === 'in_course') {
      throw unprocessable('In-course quizzes take quiz attempt requests');
    }
    const open = exams.attemptRequests.some(
      (r) => r.scheduleId === schedule.id && r.userId === caller.user.id && r.status === 'pending',
    );
    if (open) throw conflict('An attempt request is already pending for this schedule');
    const record = {
      id: newId(),
      scheduleId: schedule.id,
      userId: caller.user.id,
      status: 'pending' as const,
      createdAt: ctx.clock.now(),
    };
    exams.attemptRequests.push(record);
    reply.status(201);
    return {
      id: record.id,
      scheduleId: record.scheduleId,
      status: record.status,
      createdAt: new Date(record.createdAt).toISOString(),
    };
  });
  // Grading by hand and extra attempts belong to the staff exam desk's own route modules.
}
