import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import type { ExamEngine } from '../exams/engine.js';
import { summarize, tagSummary } from '../exams/results-summary.js';
import type { ExamAttempt } from '../exams/types.js';
import { route } from '../http/contract.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import type { NotificationCenter } from '../notifications/center.js';
import { gradeAnswer } from '../../../web/core/contract/exams.js';
import { examAttempts, scheduleResults } from '../../../web/core/contract/scheduleResults.js';

interface AttemptFilters {
  status?: string | undefined;
  studentId?: string | undefined;
}

const matches = (attempt: ExamAttempt, filters: AttemptFilters) =>
  (filters.status === undefined || attempt.status === filters.status) &&
  (filters.studentId === undefined || attempt.userId === filters.studentId);

const newestFirst = (a: ExamAttempt, b: ExamAttempt) => b.startedAt - a.startedAt;

export function registerScheduleResultRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  engine: ExamEngine,
  notifications: NotificationCenter,
): void {
  const { exams } = ctx.db;
  const staffRead = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  // A grade changes a learner's record: staff with the edit permission only.
  const staffWrite = [...staffRead, guards.requireOrgEdit];

  const staffView = (attempt: ExamAttempt) => {
    const user = ctx.db.users.get(attempt.userId);
    return {
      ...engine.attemptView(attempt),
      studentName: user?.fullName ?? null,
      studentEmail: user?.email ?? null,
    };
  };

  route(api, scheduleResults, staffRead, ({ request, params, query }) => {
    const schedule = engine.visibleSchedule(orgCallerOf(request), params.scheduleId as string);
    const all = [...exams.attempts.values()]
      .filter((a) => a.scheduleId === schedule.id)
      .map((a) => engine.settle(a))
      .sort(newestFirst);
    const tags = ctx.db.learning.tags;
    return {
      attempts: all
        .filter((a) => matches(a, query))
        .slice(0, query.limit)
        .map(staffView),
      // The figures describe the whole schedule, whatever the list is narrowed to.
      summary: summarize(all),
      tagSummary: tagSummary(
        all,
        (id) => exams.questions.get(id),
        (id) => tags.find((t) => t.id === id)?.name ?? id,
      ),
    };
  });

  route(api, examAttempts, staffRead, ({ request, query }) => {
    const caller = orgCallerOf(request);
    const inOrg = new Set(
      [...exams.schedules.values()].filter((s) => s.orgId === caller.org.orgId).map((s) => s.id),
    );
    return [...exams.attempts.values()]
      .filter(
        (a) =>
          inOrg.has(a.scheduleId) &&
          (query.scheduleId === undefined || a.scheduleId === query.scheduleId) &&
          matches(a, query),
      )
      .map((a) => engine.settle(a))
      .sort(newestFirst)
      .slice(0, query.limit)
      .map(staffView);
  });

  route(api, gradeAnswer, staffWrite, ({ request, params, body }) => {
    const caller = orgCallerOf(request);
    const before = exams.attempts.get(params.attemptId as string)?.status;
    const attempt = engine.grade(
      caller,
      params.attemptId as string,
      params.questionId as string,
      body.score,
    );
    // The learner hears once, when the last open answer gets its grade and the score shows.
    if (before !== 'graded' && attempt.status === 'graded') {
      const schedule = exams.schedules.get(attempt.scheduleId);
      const test = schedule && exams.tests.get(schedule.testId);
      notifications.notifyAutomatic('score_available', attempt.userId, {
        title: 'Có điểm bài thi',
        body: `${test?.name ?? 'Bài thi'} đã có điểm: ${attempt.scoreRaw!.toFixed(1)}/10.`,
        category: 'score',
        actionUrl: `/exams/attempts/${attempt.id}/result`,
        orgId: caller.org.orgId,
      });
    }
    return engine.attemptView(attempt);
  });
}
