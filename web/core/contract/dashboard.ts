// The staff home's counters of one organization. The statistics, queues, schedules and courses
// it shows come from the calls of their own areas.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';

const count = z.int().check(z.minimum(0));

export const DASHBOARD_COUNTERS = [
  'classes',
  'students',
  'courses',
  'lectures',
  'exams',
  'examSchedules',
] as const;
export type DashboardCounter = (typeof DASHBOARD_COUNTERS)[number];

export const dashboardSummary = endpoint({
  method: 'GET',
  path: '/dashboard/summary',
  response: z.object({
    classes: count,
    students: count,
    courses: count,
    lectures: count,
    exams: count,
    examSchedules: count,
  }),
});
export type DashboardSummary = z.infer<typeof dashboardSummary.response>;
