// Background content events, the staff statistics and the report builder.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { calendarDate, isoInstant, text } from './fields.js';

export const contentEvent = endpoint({
  method: 'POST',
  path: '/analytics/content-events',
  body: z.object({
    eventType: z.enum(['app_opened', 'video_view', 'video_completed']),
    sessionId: text().check(z.trim(), z.minLength(1), z.maxLength(100)),
    mediaId: z.nullish(text().check(z.maxLength(100))),
    lectureId: z.nullish(text().check(z.maxLength(100))),
  }),
  response: z.object({ recorded: z.boolean() }),
});

// ---- statistics ---------------------------------------------------------------------------

export const SUMMARY_COUNTERS = [
  'courses',
  'chapters',
  'lectures',
  'videos',
  'pdfFiles',
  'questions',
  'inCourseExams',
  'centralizedExams',
  'teachers',
  'students',
] as const;
export type SummaryCounter = (typeof SUMMARY_COUNTERS)[number];

const count = z.int().check(z.minimum(0));

export const analyticsSummary = endpoint({
  method: 'GET',
  path: '/analytics/summary',
  response: z.object(
    Object.fromEntries(SUMMARY_COUNTERS.map((name) => [name, count])) as Record<
      SummaryCounter,
      typeof count
    >,
  ),
});

export const seriesMetric = z.enum([
  'appOpened',
  'registrations',
  'logins',
  'videoViews',
  'videoCompletions',
  'pdfViews',
]);
export type SeriesMetric = z.infer<typeof seriesMetric>;
/** Metrics that only the platform space offers: they count accounts, not an organization's use. */
export const PLATFORM_ONLY_METRICS: readonly SeriesMetric[] = ['registrations', 'logins'];

export const granularity = z.enum(['day', 'week', 'month']);
export type Granularity = z.infer<typeof granularity>;

const range = { from: isoInstant, to: isoInstant };

export const analyticsSeries = endpoint({
  method: 'GET',
  path: '/analytics/series',
  query: z.object({ metric: seriesMetric, ...range, granularity }),
  response: z.object({
    total: count,
    granularity,
    items: z.array(z.object({ bucket: isoInstant, count })),
  }),
});

export const quizGrouping = z.enum(['course', 'chapter', 'lecture']);
export type QuizGrouping = z.infer<typeof quizGrouping>;

export const analyticsQuizzes = endpoint({
  method: 'GET',
  path: '/analytics/quizzes',
  query: z.object({ groupBy: z._default(quizGrouping, 'lecture'), ...range }),
  response: z.object({
    totalAttempts: count,
    totalCompletions: count,
    items: z.array(
      z.object({ id: z.string(), title: z.string(), attempts: count, completions: count }),
    ),
  }),
});

export const analyticsExams = endpoint({
  method: 'GET',
  path: '/analytics/exams',
  query: z.object(range),
  response: z.object({
    totalAttempts: count,
    totalCompletions: count,
    items: z.array(
      z.object({
        scheduleId: z.string(),
        testName: z.string(),
        attempts: count,
        completions: count,
      }),
    ),
  }),
});

// ---- reports ------------------------------------------------------------------------------

export const REPORT_DIMENSIONS = ['day', 'course', 'chapter', 'lecture', 'test', 'tag'] as const;
export type ReportDimension = (typeof REPORT_DIMENSIONS)[number];

export const REPORT_FAMILIES = {
  consumption: ['views', 'completions'],
  quiz: ['attempts', 'passed', 'passRate'],
} as const;
export type ReportFamily = keyof typeof REPORT_FAMILIES;
export type ReportMetric = (typeof REPORT_FAMILIES)[ReportFamily][number];

export const REPORT_SCOPES = ['org', 'course', 'schedule'] as const;
export type ReportScope = (typeof REPORT_SCOPES)[number];

// Names travel as plain text: the service checks them against its own lists and says which one
// it refuses, so a page built against other lists learns what went wrong.
const name = text().check(z.maxLength(40));

/** Filter values by name (`from`, `to` as "YYYY-MM-DD", `courseId`, `scheduleId`). */
export const reportFilters = z.record(name, text().check(z.maxLength(100)));
export type ReportFilters = z.infer<typeof reportFilters>;

export const reportQuery = z.object({
  dimensions: z.array(name).check(z.maxLength(6)),
  metrics: z.array(name).check(z.maxLength(5)),
  filters: z._default(reportFilters, {}),
});
export type ReportQuery = z.input<typeof reportQuery>;

const cell = z.union([z.string(), z.number(), z.null()]);
export const reportTable = z.object({
  columns: z.array(z.string()),
  rows: z.array(z.record(z.string(), cell)),
});
export type ReportTable = z.infer<typeof reportTable>;

export const runReport = endpoint({
  method: 'POST',
  path: '/reports/query',
  body: reportQuery,
  response: reportTable,
});

export const reportConfig = z.object({
  id: z.string(),
  name: z.string(),
  scope: z.enum(REPORT_SCOPES),
  courseId: z.nullable(z.string()),
  scheduleId: z.nullable(z.string()),
  dimensions: z.array(z.string()),
  metrics: z.array(z.string()),
  filters: z.record(z.string(), z.string()),
  updatedAt: isoInstant,
});
export type ReportConfig = z.infer<typeof reportConfig>;

export const listReportConfigs = endpoint({
  method: 'GET',
  path: '/report-configs',
  query: z.object({
    scope: z.optional(z.enum(REPORT_SCOPES)),
    courseId: z.optional(z.string().check(z.maxLength(100))),
    scheduleId: z.optional(z.string().check(z.maxLength(100))),
  }),
  response: z.array(reportConfig),
});

export const createReportConfig = endpoint({
  method: 'POST',
  path: '/report-configs',
  body: z.object({
    name: text().check(
      z.trim(),
      z.minLength(1, 'Name is required'),
      z.maxLength(255, 'Name must be at most 255 characters'),
    ),
    scope: z.enum(REPORT_SCOPES),
    courseId: z._default(z.nullable(z.string().check(z.maxLength(100))), null),
    scheduleId: z._default(z.nullable(z.string().check(z.maxLength(100))), null),
    ...reportQuery.shape,
  }),
  response: reportConfig,
});

export const deleteReportConfig = endpoint({
  method: 'DELETE',
  path: '/report-configs/{id}',
  response: z.null(),
});

/** Dates of a saved configuration's run; absent ones fall back to the saved filters. */
const runDates = z.object({ from: z.optional(calendarDate), to: z.optional(calendarDate) });

export const runReportConfig = endpoint({
  method: 'POST',
  path: '/report-configs/{id}/run',
  body: z._default(runDates, {}),
  response: reportTable,
});

/** Answers CSV text rather than a JSON envelope; the page reads it as text. */
export const exportReportConfig = endpoint({
  method: 'GET',
  path: '/report-configs/{id}/export',
  query: runDates,
  response: z.string(),
});
