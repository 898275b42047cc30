import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import type { ServiceContext } from '../context.js';
import { MESSAGES, type ExamEngine } from '../exams/engine.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { conflict, notFound, unprocessable } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { route } from '../http/contract.js';
import { mySchedules, scheduleById } from '../../../web/core/contract/exams.js';
import { newId } from '../security/tokens.js';

const answerBody = z.object({
  questionId: z.string().min(1),
  selectedKeys: z.array(z.string().min(1).max(20)).max(50),
  answerText: z.string().max(20_000).nullish(),
});
const gradeBody = z.object({ score: z.number().min(0).max(10) });
const reviewBody = z.object({ type: z.enum(['review', 'regrade', 'other']).default('review') });
const extraAttemptBody = z.object({ scheduleId: z.string().min(1) });

type IdParams = { Params: { id: string } };
type AttemptParams = { Params: { attemptId: string } };

export function registerExamRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  engine: ExamEngine,
): void {
  const { exams } = ctx.db;
  const inOrg = { preHandler: [guards.authenticate, guards.requireOrgContext] };
  const learners = { preHandler: [guards.authenticate, guards.requireOrgRole('student')] };
  // Grading and granting change a learner's record: staff with the edit permission only.
  const staffWrite = {
    preHandler: [
      guards.authenticate,
      guards.requireOrgRole('admin', 'teacher'),
      guards.requireOrgEdit,
    ],
  };

  route(api, mySchedules, inOrg.preHandler, ({ request, query }) =>
    engine
      .schedulesOf(orgCallerOf(request))
      .slice(0, query.limit)
      .map((s) => engine.scheduleView(s)),
  );

  route(api, scheduleById, inOrg.preHandler, ({ request, params }) =>
    engine.scheduleView(engine.visibleSchedule(orgCallerOf(request), params.scheduleId as string)),
  );

  // The running attempt, else the latest finished one, else null.
  api.get<IdParams>('/exam-schedules/:id/attempts/me', inOrg, async (request) => {
    const caller = orgCallerOf(request);
    const schedule = engine.visibleSchedule(caller, request.params.id);
    const attempt = engine.currentAttempt(caller.user.id, schedule.id);
    return envelope(attempt ? engine.sheet(attempt) : null);
  });

  api.post<IdParams>('/exam-schedules/:id/attempts/start', inOrg, async (request, reply) => {
    const caller = orgCallerOf(request);
    // Only the learners it is assigned to sit an exam.
    const schedule = engine.visibleSchedule(caller, request.params.id, true);
    const attempt = engine.start(caller, schedule);
    reply.status(201);
    return envelope(engine.sheet(attempt));
  });

  api.put<AttemptParams>('/exam-attempts/:attemptId/answers', inOrg, async (request) => {
    const caller = orgCallerOf(request);
    const body = parseInput(answerBody, request.body);
    engine.save(caller, request.params.attemptId, body);
    return envelope(null);
  });

  api.post<AttemptParams>('/exam-attempts/:attemptId/submit', inOrg, async (request) => {
    const caller = orgCallerOf(request);
    return envelope(engine.attemptView(engine.submit(caller, request.params.attemptId)));
  });

  api.get<AttemptParams>('/exam-attempts/:attemptId/result', inOrg, async (request) => {
    const caller = orgCallerOf(request);
    return envelope(engine.result(engine.attemptFor(caller, request.params.attemptId, true)));
  });

  api.get<AttemptParams>('/exam-attempts/:attemptId/related-content', inOrg, async (request) => {
    const caller = orgCallerOf(request);
    const attempt = engine.attemptFor(caller, request.params.attemptId);
    return envelope(engine.relatedContent(caller, attempt));
  });

  api.post<AttemptParams>(
    '/exam-attempts/:attemptId/review-requests',
    inOrg,
    async (request, reply) => {
      const caller = orgCallerOf(request);
      const { type } = parseInput(reviewBody, request.body ?? {});
      const attempt = engine.attemptFor(caller, request.params.attemptId);
      if (attempt.status === 'in_progress') throw unprocessable(MESSAGES.reviewNotSubmitted);
      if (exams.reviewRequests.some((r) => r.attemptId === attempt.id)) {
        throw conflict(MESSAGES.reviewExists);
      }
      const record = {
        id: newId(),
        attemptId: attempt.id,
        studentId: caller.user.id,
        type,
        status: 'pending' as const,
        createdAt: ctx.clock.now(),
      };
      exams.reviewRequests.push(record);
      reply.status(201);
      return envelope({ ...record, createdAt: new Date(record.createdAt).toISOString() });
    },
  );

  // One more attempt at a centralized exam, asked by a learner it is assigned to; a teacher
  // decides. Staff ask for nobody: the request is always the caller's own.
  api.post('/exam-attempt-requests', learners, async (request, reply) => {
    const caller = orgCallerOf(request);
    const { scheduleId } = parseInput(extraAttemptBody, request.body);
    const schedule = engine.visibleSchedule(caller, scheduleId, true);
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
    return envelope({
      id: record.id,
      scheduleId: record.scheduleId,
      status: record.status,
      createdAt: new Date(record.createdAt).toISOString(),
    });
  });

  // Staff: grading by hand and extra attempts for one learner.
  api.post<{ Params: { attemptId: string; questionId: string } }>(
    '/exam-attempts/:attemptId/questions/:questionId/grade',
    staffWrite,
    async (request) => {
      const caller = orgCallerOf(request);
      const { score } = parseInput(gradeBody, request.body);
      const attempt = engine.grade(
        caller,
        request.params.attemptId,
        request.params.questionId,
        score,
      );
      return envelope(engine.attemptView(attempt));
    },
  );

  api.post<{ Params: { id: string; studentId: string } }>(
    '/exam-schedules/:id/student-grants/:studentId',
    staffWrite,
    async (request, reply) => {
      const caller = orgCallerOf(request);
      const schedule = engine.visibleSchedule(caller, request.params.id);
      const { studentId } = request.params;
      // Only a learner of the caller's organization whom the schedule is assigned to. Every other
      // id (unknown, staff, another organization's account, an unassigned learner) answers the
      // same, so the answer tells nothing about which accounts exist.
      const member = ctx.db.membership(studentId, caller.org.orgId);
      const assigned =
        member !== undefined &&
        member.active &&
        member.role === 'student' &&
        schedule.assignedUserIds.includes(studentId);
      if (!assigned) throw notFound('Student not found');
      const grant = {
        id: newId(),
        scheduleId: schedule.id,
        studentId,
        createdAt: ctx.clock.now(),
      };
      exams.grants.push(grant);
      reply.status(201);
      return envelope({ ...grant, createdAt: new Date(grant.createdAt).toISOString() });
    },
  );
}
