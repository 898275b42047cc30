import type { z } from 'zod/mini';
import type { grantedCourse } from '../../core/query/shapes';
import { formatDate, parseLocalDate } from '../../core/dates';
import { daysUntil } from './format';
import type { CourseProgressSummary, Enrollment } from './types';

/** The learner's view of one course-level enrollment (cached as plain JSON). */
export type GrantedCourse = z.infer<typeof grantedCourse>;

export type CourseAccessState = 'open' | 'upcoming' | 'closed' | 'ended';

export type BadgeTone = 'neutral' | 'warning' | 'danger' | 'success';

export interface StateBadge {
  label: string;
  tone: BadgeTone;
}

/** Maps `GET /me/enrollments?resourceType=course` entries; other resource types are dropped. */
export function toGrantedCourses(entries: readonly Enrollment[]): GrantedCourse[] {
  return entries
    .filter((e) => e.resourceType === 'course')
    .map((e) => ({
      id: e.id,
      courseId: e.courseId,
      name: e.resourceTitle ?? 'Khoá học',
      type: e.type,
      status: e.status,
      termStart: e.termStart,
      termEnd: e.termEnd,
      thumbnailUrl: e.courseThumbnailUrl,
      courseStatus: e.courseStatus,
    }));
}

/**
 * The ids of active enrollments of one resource type (chapters or lectures), as a plain list:
 * query results are persisted as JSON, which a Set does not survive.
 */
export function activeResourceIds(
  entries: readonly Enrollment[],
  field: 'chapterId' | 'lectureId',
): string[] {
  const type = field === 'chapterId' ? 'chapter' : 'lecture';
  const ids: string[] = [];
  for (const entry of entries) {
    const id = entry[field];
    if (entry.resourceType === type && entry.status === 'active' && id) ids.push(id);
  }
  return ids;
}

export function accessState(grant: GrantedCourse, now: Date): CourseAccessState {
  const endIn = daysUntil(grant.termEnd, now);
  if (grant.status !== 'active' || (endIn !== null && endIn < 0)) return 'ended';
  if (grant.courseStatus === 'published') {
    const startIn = daysUntil(grant.termStart, now);
    return startIn !== null && startIn > 0 ? 'upcoming' : 'open';
  }
  return 'closed';
}

/** The one sentence under a granted course. */
export function accessLine(grant: GrantedCourse, now: Date): string {
  switch (accessState(grant, now)) {
    case 'closed':
      return grant.courseStatus === null ? 'Khoá học không còn nữa' : 'Khoá học đang tạm đóng';
    case 'upcoming':
      return `Bắt đầu từ ${parseLocalDate(grant.termStart) ? formatDate(grant.termStart) : '…'}`;
    case 'ended':
      if (grant.status === 'revoked') return 'Quyền truy cập đã bị thu hồi';
      return parseLocalDate(grant.termEnd)
        ? `Hết hạn ngày ${formatDate(grant.termEnd)}`
        : 'Hết hạn truy cập';
    case 'open': {
      const days = daysUntil(grant.termEnd, now);
      if (days === null) return 'Không giới hạn thời gian';
      return days === 0 ? 'Hôm nay là ngày cuối' : `Còn ${days} ngày truy cập`;
    }
  }
}

export function stateBadge(
  grant: GrantedCourse,
  state: CourseAccessState,
  finished: boolean,
): StateBadge | null {
  switch (state) {
    case 'closed':
      return { label: grant.courseStatus === null ? 'Đã gỡ' : 'Tạm đóng', tone: 'neutral' };
    case 'upcoming':
      return { label: 'Chưa bắt đầu', tone: 'warning' };
    case 'ended':
      return grant.status === 'revoked'
        ? { label: 'Đã thu hồi', tone: 'danger' }
        : { label: 'Hết hiệu lực', tone: 'warning' };
    case 'open':
      return finished ? { label: 'Đã hoàn thành', tone: 'success' } : null;
  }
}

const RANK: Record<CourseAccessState, number> = { open: 0, upcoming: 1, closed: 2, ended: 3 };

/**
 * One grant per course: the best-ranked state wins, the first grant wins a tie, and the course
 * stays where its first grant stood.
 */
export function dedupeGrants(grants: GrantedCourse[], now: Date): GrantedCourse[] {
  const best = new Map<string, GrantedCourse>();
  const order: string[] = [];
  for (const grant of grants) {
    const held = best.get(grant.courseId);
    if (!held) {
      best.set(grant.courseId, grant);
      order.push(grant.courseId);
    } else if (RANK[accessState(grant, now)] < RANK[accessState(held, now)]) {
      best.set(grant.courseId, grant);
    }
  }
  return order.map((courseId) => best.get(courseId)!);
}

export interface CourseLink {
  state: CourseAccessState;
  open: boolean;
  total: number;
  percent: number;
  finished: boolean;
  started: boolean;
  target: string | null;
  action: string;
  progressText: string | null;
}

export function courseLink(
  grant: GrantedCourse,
  summary: CourseProgressSummary | undefined,
  hasCatalogEntry: boolean,
  now: Date,
): CourseLink {
  const state = accessState(grant, now);
  const open = state === 'open';
  const total = summary?.totalLectures ?? 0;
  const percent = summary?.percent ?? 0;
  const finished = open && total > 0 && percent >= 100;
  const started = (summary?.completedLectures ?? 0) > 0;
  const target = open
    ? `/learn/${encodeURIComponent(grant.courseId)}`
    : hasCatalogEntry
      ? `/courses/${encodeURIComponent(grant.courseId)}`
      : null;
  const action = open
    ? finished
      ? 'Xem lại'
      : started
        ? 'Học tiếp'
        : 'Bắt đầu học'
    : 'Xem chi tiết';
  const progressText = summary ? `${summary.completedLectures}/${total} bài · ${percent}%` : null;
  return { state, open, total, percent, finished, started, target, action, progressText };
}

/**
 * The course to continue: the first open one that is under way, else the first open one not yet
 * finished, else the first open one.
 */
export function pickFeatured(
  grants: GrantedCourse[],
  progressOf: (courseId: string) => CourseProgressSummary | undefined,
  now: Date,
): GrantedCourse | null {
  const open = grants.filter((g) => accessState(g, now) === 'open');
  const percent = (g: GrantedCourse) => progressOf(g.courseId)?.percent ?? 0;
  const started = (g: GrantedCourse) => (progressOf(g.courseId)?.completedLectures ?? 0) > 0;
  return (
    open.find((g) => started(g) && percent(g) < 100) ??
    open.find((g) => percent(g) < 100) ??
    open[0] ??
    null
  );
}
