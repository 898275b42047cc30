// The statistics screen's numbers: counters, one metric over time, quiz and exam attempt tables.
import type {
  Granularity,
  QuizGrouping,
  SeriesMetric,
  SummaryCounter,
} from '../../../web/core/contract/analytics.js';
import type { Database } from '../store/database.js';
import { badRequest } from '../http/errors.js';
import { Facts, inScope, isFinished, type OrgScope } from './facts.js';
import { countIntoBuckets } from './time.js';

export function summary(db: Database, scope: OrgScope): Record<SummaryCounter, number> {
  const { learning, exams } = db;
  const courses = [...learning.courses.values()].filter(
    (c) => c.deletedAt === null && inScope(scope, c.orgId),
  );
  const courseIds = new Set(courses.map((c) => c.id));
  const chapters = [...learning.chapters.values()].filter((c) => courseIds.has(c.courseId));
  const lectures = [...learning.lectures.values()].filter((l) => courseIds.has(l.courseId));
  const media = [...learning.media.values()].filter((m) => inScope(scope, m.orgId));
  const schedules = [...exams.schedules.values()].filter((s) => inScope(scope, s.orgId));
  // A person teaching in two organizations is one teacher of the platform.
  const peopleWith = (role: 'teacher' | 'student') =>
    new Set(
      db.memberships
        .filter((m) => m.active && m.role === role && inScope(scope, m.orgId))
        .map((m) => m.userId),
    ).size;
  return {
    courses: courses.length,
    chapters: chapters.length,
    lectures: lectures.length,
    videos: media.filter((m) => m.type === 'video').length,
    pdfFiles: media.filter((m) => m.type === 'document').length,
    questions: [...exams.questions.values()].filter((q) => inScope(scope, q.orgId)).length,
    inCourseExams: schedules.filter((s) => s.type === 'in_course').length,
    centralizedExams: schedules.filter((s) => s.type === 'centralized').length,
    teachers: peopleWith('teacher'),
    students: peopleWith('student'),
  };
}

/** Instants at which one metric happened, within the scope. */
function instantsOf(db: Database, scope: OrgScope, metric: SeriesMetric): number[] {
  const facts = new Facts(db);
  const members = scope === null ? null : new Set(db.membersOf(scope).map((m) => m.userId));
  const isMember = (userId: string) => members === null || members.has(userId);
  switch (metric) {
    case 'appOpened':
      return db.learning.contentEvents
        .filter((e) => e.eventType === 'app_opened' && inScope(scope, e.orgId))
        .map((e) => e.at);
    case 'registrations':
      return [...db.users.values()].filter((u) => isMember(u.id)).map((u) => u.createdAt);
    case 'logins':
      return [...db.sessions.values()].filter((s) => isMember(s.userId)).map((s) => s.createdAt);
    case 'videoViews':
    case 'videoCompletions': {
      const kind = metric === 'videoViews' ? 'view' : 'completion';
      return facts
        .consumption(scope)
        .filter((f) => f.source === 'video' && f.kind === kind)
        .map((f) => f.at);
    }
    case 'pdfViews':
      return facts
        .consumption(scope)
        .filter((f) => f.source === 'pdf')
        .map((f) => f.at);
  }
}

export interface TimeRange {
  from: number;
  to: number;
}

export function readRange(from: string, to: string): TimeRange {
  const range = { from: Date.parse(from), to: Date.parse(to) };
  if (!(range.from < range.to)) throw badRequest('from must be before to');
  return range;
}

export function series(
  db: Database,
  scope: OrgScope,
  metric: SeriesMetric,
  range: TimeRange,
  granularity: Granularity,
) {
  const counted = countIntoBuckets(
    instantsOf(db, scope, metric),
    range.from,
    range.to,
    granularity,
  );
  if (!counted) throw badRequest('Range has too many buckets for this granularity');
  return {
    total: counted.total,
    granularity,
    items: counted.items.map((i) => ({ bucket: new Date(i.bucket).toISOString(), count: i.count })),
  };
}

interface Tally {
  attempts: number;
  completions: number;
}

function tallied(rows: Map<string, Tally>): { totalAttempts: number; totalCompletions: number } {
  let totalAttempts = 0;
  let totalCompletions = 0;
  for (const row of rows.values()) {
    totalAttempts += row.attempts;
    totalCompletions += row.completions;
  }
  return { totalAttempts, totalCompletions };
}

const byAttempts = (a: Tally & { title: string }, b: Tally & { title: string }) =>
  b.attempts - a.attempts || a.title.localeCompare(b.title, 'vi');

/** Attempts started in the range at in-course quizzes, grouped by where the quiz sits. */
export function quizTable(db: Database, orgId: string, groupBy: QuizGrouping, range: TimeRange) {
  const { learning } = db;
  const rows = new Map<string, Tally & { id: string; title: string }>();
  for (const fact of new Facts(db).attempts(orgId)) {
    const { attempt } = fact;
    if (fact.scheduleType !== 'in_course') continue;
    if (attempt.startedAt < range.from || attempt.startedAt >= range.to) continue;
    const id =
      groupBy === 'course'
        ? fact.courseId
        : groupBy === 'chapter'
          ? fact.chapterId
          : fact.lectureId;
    if (!id) continue;
    const title =
      (groupBy === 'course'
        ? learning.courses.get(id)?.title
        : groupBy === 'chapter'
          ? learning.chapters.get(id)?.title
          : learning.lectures.get(id)?.title) ?? id;
    const row = rows.get(id) ?? { id, title, attempts: 0, completions: 0 };
    row.attempts++;
    if (isFinished(attempt)) row.completions++;
    rows.set(id, row);
  }
  return { ...tallied(rows), items: [...rows.values()].sort(byAttempts) };
}

/** Attempts started in the range at centralized exams, one row per schedule. */
export function examTable(db: Database, orgId: string, range: TimeRange) {
  const rows = new Map<string, Tally & { scheduleId: string; testName: string; title: string }>();
  for (const fact of new Facts(db).attempts(orgId)) {
    const { attempt } = fact;
    if (fact.scheduleType !== 'centralized') continue;
    if (attempt.startedAt < range.from || attempt.startedAt >= range.to) continue;
    const testName = db.exams.tests.get(fact.testId)?.name ?? fact.testId;
    const row = rows.get(fact.scheduleId) ?? {
      scheduleId: fact.scheduleId,
      testName,
      title: testName,
      attempts: 0,
      completions: 0,
    };
    row.attempts++;
    if (isFinished(attempt)) row.completions++;
    rows.set(fact.scheduleId, row);
  }
  return {
    ...tallied(rows),
    items: [...rows.values()].sort(byAttempts).map(({ title: _title, ...row }) => row),
  };
}
