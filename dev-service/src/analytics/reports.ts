// Ad-hoc reports: dimensions × metrics over the organization's facts. What a caller names is only
// ever looked up in the fixed lists below; values (ids, dates) are carried as values in the plan
// and compared, never pasted into anything that is interpreted.
import {
  REPORT_DIMENSIONS,
  REPORT_FAMILIES,
  type ReportDimension,
  type ReportFamily,
  type ReportMetric,
  type ReportScope,
} from '../../../web/core/contract/analytics.js';
import type { Database } from '../store/database.js';
import { badRequest } from '../http/errors.js';
import { Facts, type AttemptFact, type ConsumptionFact } from './facts.js';
import { DAY_MS, localDate, localMidnight } from './time.js';

/** Filter names a report may carry, by the scope that allows them. */
export const REPORT_FILTERS: Record<ReportScope, readonly string[]> = {
  org: ['from', 'to'],
  course: ['from', 'to', 'courseId'],
  schedule: ['from', 'to', 'scheduleId'],
};
const ANY_SCOPE_FILTERS = ['from', 'to', 'courseId', 'scheduleId'];

/** The columns each dimension adds, in order. */
const DIMENSION_COLUMNS: Record<ReportDimension, readonly string[]> = {
  day: ['day'],
  course: ['course_id', 'course_name'],
  chapter: ['chapter_id', 'chapter_name'],
  lecture: ['lecture_id', 'lecture_title'],
  test: ['test_id', 'test_name'],
  tag: ['tag_id', 'tag_name'],
};

export interface ReportPlan {
  dimensions: ReportDimension[];
  family: ReportFamily;
  metrics: ReportMetric[];
  /** First instant counted, and the first one past the range. */
  from: number | null;
  to: number | null;
  courseId: string | null;
  scheduleId: string | null;
}

const CALENDAR_DATE = /^\d{4}-\d{2}-\d{2}$/;

function dateFilter(name: string, value: string): number {
  const at = CALENDAR_DATE.test(value) ? localMidnight(value) : NaN;
  if (Number.isNaN(at) || localDate(at) !== value) {
    throw badRequest(`Filter ${name} must be a date YYYY-MM-DD`);
  }
  return at;
}

const familyOf = (metric: string): ReportFamily | undefined =>
  (Object.keys(REPORT_FAMILIES) as ReportFamily[]).find((family) =>
    (REPORT_FAMILIES[family] as readonly string[]).includes(metric),
  );

/**
 * Checks every name against the allow-lists and turns the query into a plan. `scope` narrows the
 * filters to those of one scope (saved configurations); without it any known filter is accepted.
 */
export function planReport(
  query: { dimensions: string[]; metrics: string[]; filters: Record<string, string | undefined> },
  scope?: ReportScope,
): ReportPlan {
  const dimensions: ReportDimension[] = [];
  for (const name of query.dimensions) {
    const known = REPORT_DIMENSIONS.find((d) => d === name);
    if (!known) throw badRequest(`Dimension not allowed: ${name}`);
    if (!dimensions.includes(known)) dimensions.push(known);
  }
  if (dimensions.length === 0) throw badRequest('At least one dimension is required');

  let family: ReportFamily | undefined;
  const metrics: ReportMetric[] = [];
  for (const name of query.metrics) {
    const of = familyOf(name);
    if (!of) throw badRequest(`Metric not allowed: ${name}`);
    if (family && of !== family) throw badRequest('Metrics must belong to one family');
    family = of;
    if (!metrics.includes(name as ReportMetric)) metrics.push(name as ReportMetric);
  }
  if (!family) throw badRequest('At least one metric is required');

  const allowed = scope ? REPORT_FILTERS[scope] : ANY_SCOPE_FILTERS;
  const plan: ReportPlan = {
    dimensions,
    family,
    metrics,
    from: null,
    to: null,
    courseId: null,
    scheduleId: null,
  };
  for (const [name, value] of Object.entries(query.filters)) {
    if (value === undefined) continue;
    if (!allowed.includes(name)) throw badRequest(`Filter not allowed: ${name}`);
    if (name === 'from') plan.from = dateFilter(name, value);
    else if (name === 'to') plan.to = dateFilter(name, value) + DAY_MS;
    else if (name === 'courseId') plan.courseId = value;
    else if (name === 'scheduleId') plan.scheduleId = value;
  }
  if (plan.from !== null && plan.to !== null && plan.from >= plan.to) {
    throw badRequest('Filter from must not be after to');
  }
  return plan;
}

type Cell = string | number | null;

/** One counted thing with its place along every dimension (a tag list fans out). */
interface Row {
  keys: Record<ReportDimension, string[] | [null]>;
  at: number;
  courseId: string | null;
  scheduleId: string | null;
  /** Consumption: de-duplication key of a view or completion. Quiz: the attempt. */
  viewing?: string;
  kind?: 'view' | 'completion';
  passed?: boolean;
}

export interface ReportTableData {
  columns: string[];
  rows: Record<string, Cell>[];
}

export function runReport(db: Database, orgId: string, plan: ReportPlan): ReportTableData {
  const { learning, exams } = db;
  const facts = new Facts(db);
  const one = (id: string | null): [string] | [null] => [id] as [string] | [null];
  const tagsOr = (ids: string[]): string[] | [null] => (ids.length > 0 ? ids : [null]);
  const lectureTags = (fact: ConsumptionFact) => {
    const lecture = fact.lectureId ? learning.lectures.get(fact.lectureId) : undefined;
    const course = fact.courseId ? learning.courses.get(fact.courseId) : undefined;
    return [...new Set([...(lecture?.tagIds ?? []), ...(course?.tagIds ?? [])])];
  };

  let rows: Row[];
  if (plan.family === 'consumption') {
    rows = facts.consumption(orgId).map((fact) => ({
      keys: {
        day: [localDate(fact.at)],
        course: one(fact.courseId),
        chapter: one(fact.chapterId),
        lecture: one(fact.lectureId),
        test: [null],
        tag: tagsOr(lectureTags(fact)),
      },
      at: fact.at,
      courseId: fact.courseId,
      scheduleId: null,
      viewing: fact.viewing,
      kind: fact.kind,
    }));
  } else {
    rows = facts.attempts(orgId).map((fact: AttemptFact) => ({
      keys: {
        day: [localDate(fact.attempt.startedAt)],
        course: one(fact.courseId),
        chapter: one(fact.chapterId),
        lecture: one(fact.lectureId),
        test: [fact.testId],
        tag: tagsOr(fact.tagIds),
      },
      at: fact.attempt.startedAt,
      courseId: fact.courseId,
      scheduleId: fact.scheduleId,
      viewing: fact.attempt.id,
      passed: fact.attempt.passed === true,
    }));
  }

  rows = rows.filter(
    (row) =>
      (plan.from === null || row.at >= plan.from) &&
      (plan.to === null || row.at < plan.to) &&
      (plan.courseId === null || row.courseId === plan.courseId) &&
      (plan.scheduleId === null || row.scheduleId === plan.scheduleId),
  );

  const groups = new Map<string, { values: (string | null)[]; rows: Row[] }>();
  for (const row of rows) {
    // Every combination of the row's keys: an attempt over two tags counts under both.
    let combos: (string | null)[][] = [[]];
    for (const dimension of plan.dimensions) {
      combos = combos.flatMap((combo) => row.keys[dimension].map((key) => [...combo, key]));
    }
    for (const values of combos) {
      const id = JSON.stringify(values);
      const group = groups.get(id) ?? { values, rows: [] };
      group.rows.push(row);
      groups.set(id, group);
    }
  }

  const nameOf = (dimension: ReportDimension, id: string | null): Cell => {
    if (id === null) return null;
    switch (dimension) {
      case 'day':
        return id;
      case 'course':
        return learning.courses.get(id)?.title ?? null;
      case 'chapter':
        return learning.chapters.get(id)?.title ?? null;
      case 'lecture':
        return learning.lectures.get(id)?.title ?? null;
      case 'test':
        return exams.tests.get(id)?.name ?? null;
      case 'tag':
        return learning.tags.find((t) => t.id === id)?.name ?? null;
    }
  };

  const measure = (metric: ReportMetric, group: Row[]): number | null => {
    const distinct = (kind: 'view' | 'completion') =>
      new Set(group.filter((r) => r.kind === kind).map((r) => r.viewing)).size;
    const attempts = new Set(group.map((r) => r.viewing)).size;
    const passed = new Set(group.filter((r) => r.passed).map((r) => r.viewing)).size;
    switch (metric) {
      case 'views':
        return distinct('view');
      case 'completions':
        return distinct('completion');
      case 'attempts':
        return attempts;
      case 'passed':
        return passed;
      case 'passRate':
        return attempts === 0 ? null : Math.round((passed / attempts) * 1000) / 10;
    }
  };

  const columns = [...plan.dimensions.flatMap((d) => DIMENSION_COLUMNS[d]), ...plan.metrics];
  const table = [...groups.values()].map(({ values, rows: members }) => {
    const out: Record<string, Cell> = {};
    plan.dimensions.forEach((dimension, index) => {
      const id = values[index] ?? null;
      const [idColumn, nameColumn] = DIMENSION_COLUMNS[dimension];
      if (nameColumn) {
        out[idColumn!] = id;
        out[nameColumn] = nameOf(dimension, id);
      } else {
        out[idColumn!] = id;
      }
    });
    for (const metric of plan.metrics) out[metric] = measure(metric, members);
    return out;
  });
  const sortKey = (row: Record<string, Cell>) =>
    plan.dimensions.map((d) => {
      const [idColumn, nameColumn] = DIMENSION_COLUMNS[d];
      return String(row[nameColumn ?? idColumn!] ?? '\uffff');
    });
  table.sort((a, b) => {
    const ka = sortKey(a);
    const kb = sortKey(b);
    for (let i = 0; i < ka.length; i++) {
      const order = ka[i]!.localeCompare(kb[i]!, 'vi');
      if (order !== 0) return order;
    }
    return 0;
  });
  return { columns, rows: table };
}
