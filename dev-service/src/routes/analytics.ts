// Content events from every signed-in user; statistics and reports for staff. Statistics count
// the caller's organization, or the whole platform for a platform administrator outside any
// organization; reports and their saved configurations always belong to one organization.
import type { FastifyInstance, FastifyRequest, preHandlerAsyncHookHandler } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { parseInput } from '../http/body.js';
import { badRequest, forbidden, MISSING_ORG_CONTEXT, notFound } from '../http/errors.js';
import { callerOf, orgCallerOf, type Guards } from '../http/guards.js';
import { isPlatformAdmin } from '../auth/identity.js';
import { configView, reportConfigsOf, type StoredReportConfig } from '../analytics/configs.js';
import { toCsv } from '../analytics/csv.js';
import { planReport, runReport as run } from '../analytics/reports.js';
import { examTable, quizTable, readRange, series, summary } from '../analytics/stats.js';
import {
  analyticsExams,
  analyticsQuizzes,
  analyticsSeries,
  analyticsSummary,
  contentEvent,
  createReportConfig,
  deleteReportConfig,
  exportReportConfig,
  listReportConfigs,
  runReportConfig,
  runReport,
  type ReportScope,
} from '../../../web/core/contract/analytics.js';
import { routerPath } from '../../../web/core/contract/endpoint.js';

const CONFIG_NOT_FOUND = 'Report config not found';
const SCOPE_KEY_REQUIRED: Record<Exclude<ReportScope, 'org'>, string> = {
  course: 'courseId is required when scope is course',
  schedule: 'scheduleId is required when scope is schedule',
};

export function registerAnalyticsRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const { learning } = ctx.db;
  const configs = reportConfigsOf(ctx.db);

  // The client derives the daily open's session id from user, organization
  // and day, and a view's from its playback session, so a repeat is the same
  // event: it is acknowledged but counted once.
  route(api, contentEvent, [guards.authenticate], ({ request, body, reply }) => {
    const caller = callerOf(request);
    const mediaId = body.mediaId ?? null;
    const repeat = learning.contentEvents.some(
      (e) =>
        e.userId === caller.user.id &&
        e.eventType === body.eventType &&
        e.sessionId === body.sessionId &&
        e.mediaId === mediaId,
    );
    if (!repeat) {
      learning.contentEvents.push({
        userId: caller.user.id,
        orgId: caller.org?.orgId ?? null,
        eventType: body.eventType,
        sessionId: body.sessionId,
        mediaId,
        lectureId: body.lectureId ?? null,
        at: ctx.clock.now(),
      });
      reply.status(201);
    }
    return { recorded: !repeat };
  });

  // Staff of the token's organization, or a platform administrator outside any organization.
  const staffOrPlatform: preHandlerAsyncHookHandler = async (request: FastifyRequest) => {
    const caller = callerOf(request);
    if (caller.org) {
      if (caller.org.role !== 'admin' && caller.org.role !== 'teacher') {
        throw forbidden('Insufficient role in this organization');
      }
    } else if (!isPlatformAdmin(caller.user)) {
      throw forbidden(MISSING_ORG_CONTEXT);
    }
  };
  const wide = [guards.authenticate, staffOrPlatform];
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];
  const scopeOf = (request: FastifyRequest) => callerOf(request).org?.orgId ?? null;
  const orgOf = (request: FastifyRequest) => orgCallerOf(request).org.orgId;

  route(api, analyticsSummary, wide, ({ request }) => summary(ctx.db, scopeOf(request)));

  route(api, analyticsSeries, wide, ({ request, query }) =>
    series(
      ctx.db,
      scopeOf(request),
      query.metric,
      readRange(query.from, query.to),
      query.granularity,
    ),
  );

  route(api, analyticsQuizzes, read, ({ request, query }) =>
    quizTable(ctx.db, orgOf(request), query.groupBy, readRange(query.from, query.to)),
  );

  route(api, analyticsExams, read, ({ request, query }) =>
    examTable(ctx.db, orgOf(request), readRange(query.from, query.to)),
  );

  route(api, runReport, read, ({ request, body }) => run(ctx.db, orgOf(request), planReport(body)));

  // ---- saved configurations -----------------------------------------------------------------

  const configOf = (request: FastifyRequest, id: string) => {
    const config = configs.get(orgOf(request), id);
    if (!config) throw notFound(CONFIG_NOT_FOUND);
    return config;
  };

  /**
   * Runs a saved configuration through the same checks as a fresh query: the stored names are
   * looked up again, the scope's own key is bound from the configuration, and dates given now
   * replace the saved ones.
   */
  const runConfig = (config: StoredReportConfig, dates: { from?: string; to?: string }) => {
    const filters: Record<string, string> = { ...config.filters, ...dates };
    if (config.scope === 'course') filters.courseId = config.courseId!;
    if (config.scope === 'schedule') filters.scheduleId = config.scheduleId!;
    const query = { dimensions: config.dimensions, metrics: config.metrics, filters };
    return run(ctx.db, config.orgId, planReport(query, config.scope));
  };

  route(api, listReportConfigs, read, ({ request, query }) =>
    configs.list(orgOf(request), query).map(configView),
  );

  route(api, createReportConfig, write, ({ request, body, reply }) => {
    const orgId = orgOf(request);
    const courseId = body.scope === 'course' ? body.courseId : null;
    const scheduleId = body.scope === 'schedule' ? body.scheduleId : null;
    if (body.scope !== 'org' && !(courseId ?? scheduleId)) {
      throw badRequest(SCOPE_KEY_REQUIRED[body.scope]);
    }
    if (courseId) {
      const course = learning.courses.get(courseId);
      if (!course || course.orgId !== orgId || course.deletedAt !== null) {
        throw notFound('Course not found');
      }
    }
    if (scheduleId) {
      const schedule = ctx.db.exams.schedules.get(scheduleId);
      if (!schedule || schedule.orgId !== orgId) throw notFound('Schedule not found');
    }
    const stored = configs.add({
      orgId,
      name: body.name,
      scope: body.scope,
      courseId,
      scheduleId,
      dimensions: body.dimensions,
      metrics: body.metrics,
      filters: body.filters,
      updatedAt: ctx.clock.now(),
    });
    // A configuration that could never run is refused now rather than at its first run.
    try {
      runConfig(stored, {});
    } catch (error) {
      configs.remove(stored.id);
      throw error;
    }
    reply.status(201);
    return configView(stored);
  });

  route(api, deleteReportConfig, write, ({ request, params }) => {
    configs.remove(configOf(request, params.id as string).id);
    return null;
  });

  route(api, runReportConfig, read, ({ request, params, body }) =>
    runConfig(configOf(request, params.id as string), body),
  );

  // The one answer that is not JSON: the table as CSV text for a spreadsheet.
  api.get(routerPath(exportReportConfig.path), { preHandler: read }, async (request, reply) => {
    const dates = parseInput(exportReportConfig.query!, request.query);
    const { id } = request.params as { id: string };
    const table = runConfig(configOf(request, id), dates);
    return reply.type('text/csv; charset=utf-8').send(toCsv(table.columns, table.rows));
  });
}
