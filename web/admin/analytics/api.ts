// Calls and cache keys of the statistics and report screens.
import { buildQuery, call, requestText } from '../../core/api';
import {
  exportReportConfig,
  type Granularity,
  type QuizGrouping,
  type ReportScope,
  type SeriesMetric,
} from '../../core/contract/analytics';
import { listCourses } from '../../core/contract/courses';
import { servicePath } from '../../core/paths';
import { csvFileName, withBom } from './rules';

export const analyticsKeys = {
  all: ['analytics'] as const,
  summary: ['analytics', 'summary'] as const,
  series: (metric: SeriesMetric, from: string, to: string) =>
    ['analytics', 'series', metric, from, to] as const,
  quizzes: (groupBy: QuizGrouping, from: string, to: string) =>
    ['analytics', 'quizzes', groupBy, from, to] as const,
  exams: (from: string, to: string) => ['analytics', 'exams', from, to] as const,
};

export const reportConfigKeys = {
  all: ['report-configs'] as const,
  list: (scope: ReportScope, courseId: string | null, scheduleId: string | null) =>
    ['report-configs', scope, courseId, scheduleId] as const,
};

/** The organization's courses for the course scope, under the cache name the course screens use. */
export const coursesKey = ['courses'] as const;
export const fetchCourses = (signal?: AbortSignal) =>
  call(listCourses, { query: { limit: 100 }, signal });

export type { Granularity };

/** The CSV text of a saved configuration, with the dates the user set. */
export function fetchReportCsv(id: string, dates: { from?: string; to?: string }): Promise<string> {
  return requestText(servicePath(exportReportConfig.path, { id }) + buildQuery(dates));
}

/**
 * Saves CSV text through the web engine's own download, under a name made safe from the
 * configuration's: the name never becomes a path, and a byte-order mark lets spreadsheets read
 * the Vietnamese text as UTF-8.
 */
export function saveCsv(text: string, name: string): void {
  const blob = new Blob([withBom(text)], { type: 'text/csv;charset=utf-8' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = csvFileName(name);
  link.rel = 'noopener';
  document.body.append(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 0);
}
