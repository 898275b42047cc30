/// <reference types="node" />
// Access states are calendar arithmetic on local dates; run the table in a zone far from UTC so
// a date parsed as UTC midnight (the classic mistake) shows up as an off-by-one day.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  accessLine,
  accessState,
  courseLink,
  dedupeGrants,
  pickFeatured,
  stateBadge,
  toGrantedCourses,
  type GrantedCourse,
} from './grants';
import type { CourseProgressSummary, Enrollment } from './types';

const grant = (extra: Partial<GrantedCourse> = {}): GrantedCourse => ({
  id: 'e1',
  courseId: 'c1',
  name: 'Thiết kế số',
  type: null,
  status: 'active',
  termStart: null,
  termEnd: null,
  thumbnailUrl: null,
  courseStatus: 'published',
  ...extra,
});

const zones = ['America/Los_Angeles', 'Asia/Ho_Chi_Minh'];
const savedTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = savedTz;
});

describe.each(zones)('access of a grant in %s', (zone) => {
  beforeAll(() => {
    process.env.TZ = zone;
  });
  // 15 June 2026, late in the local evening: UTC is already the next day in Los Angeles.
  const now = () => new Date(2026, 5, 15, 23, 30);

  it.each([
    ['no dates', {}, 'open', 'Không giới hạn thời gian', null],
    ['ends today', { termEnd: '2026-06-15' }, 'open', 'Hôm nay là ngày cuối', null],
    ['ends tomorrow', { termEnd: '2026-06-16' }, 'open', 'Còn 1 ngày truy cập', null],
    ['ends in 30 days', { termEnd: '2026-07-15' }, 'open', 'Còn 30 ngày truy cập', null],
    [
      'ended yesterday',
      { termEnd: '2026-06-14' },
      'ended',
      'Hết hạn ngày 14/06/2026',
      'Hết hiệu lực',
    ],
    ['starts today', { termStart: '2026-06-15' }, 'open', 'Không giới hạn thời gian', null],
    [
      'starts tomorrow',
      { termStart: '2026-06-16' },
      'upcoming',
      'Bắt đầu từ 16/06/2026',
      'Chưa bắt đầu',
    ],
    [
      'revoked, whatever its dates',
      { status: 'revoked', termEnd: '2030-01-01' },
      'ended',
      'Quyền truy cập đã bị thu hồi',
      'Đã thu hồi',
    ],
    [
      'suspended without dates',
      { status: 'suspended' },
      'ended',
      'Hết hạn truy cập',
      'Hết hiệu lực',
    ],
    [
      'course unpublished',
      { courseStatus: 'draft' },
      'closed',
      'Khoá học đang tạm đóng',
      'Tạm đóng',
    ],
    ['course gone', { courseStatus: null }, 'closed', 'Khoá học không còn nữa', 'Đã gỡ'],
    [
      'expired beats unpublished',
      { courseStatus: null, termEnd: '2026-01-01' },
      'ended',
      'Hết hạn ngày 01/01/2026',
      'Hết hiệu lực',
    ],
  ] as const)('%s', (_name, extra, state, line, badge) => {
    const g = grant(extra);
    expect(accessState(g, now())).toBe(state);
    expect(accessLine(g, now())).toBe(line);
    expect(stateBadge(g, accessState(g, now()), false)?.label ?? null).toBe(badge);
  });

  it('reads an unparsable start date as unknown', () => {
    // Not a date, so never "after today": the grant is open.
    expect(accessState(grant({ termStart: '16/06/2026' }), now())).toBe('open');
  });
});

describe('granted courses from enrollments', () => {
  it('drops other resource types and fills defaults', () => {
    const entry = (fields: Partial<Enrollment>): Enrollment => ({
      id: 'e',
      courseId: 'c1',
      chapterId: null,
      lectureId: null,
      resourceType: 'course',
      resourceId: 'c1',
      resourceTitle: null,
      type: 'self',
      status: 'active',
      termStart: null,
      termEnd: null,
      courseThumbnailUrl: null,
      courseStatus: 'published',
      ...fields,
    });
    const list = toGrantedCourses([
      entry({ id: 'e1' }),
      entry({ id: 'e2', resourceType: 'chapter', chapterId: 'ch1', resourceId: 'ch1' }),
      entry({ id: 'e3', courseStatus: null }),
    ]);
    expect(list.map((g) => g.id)).toEqual(['e1', 'e3']);
    expect(list[0]).toMatchObject({ name: 'Khoá học', courseStatus: 'published' });
    expect(list[1]).toMatchObject({ courseStatus: null });
  });
});

describe('de-duplication', () => {
  const now = new Date(2026, 5, 15);
  it('keeps the best state at the position of the first grant', () => {
    const list = dedupeGrants(
      [
        grant({ id: 'old', courseId: 'a', termEnd: '2026-01-01' }),
        grant({ id: 'b1', courseId: 'b' }),
        grant({ id: 'new', courseId: 'a' }),
        grant({ id: 'b2', courseId: 'b' }),
      ],
      now,
    );
    expect(list.map((g) => g.id)).toEqual(['new', 'b1']);
  });

  it('ranks upcoming over closed over ended', () => {
    const list = dedupeGrants(
      [
        grant({ id: 'ended', status: 'revoked' }),
        grant({ id: 'closed', courseStatus: 'draft' }),
        grant({ id: 'upcoming', termStart: '2026-07-01' }),
      ],
      now,
    );
    expect(list.map((g) => g.id)).toEqual(['upcoming']);
  });
});

describe('featured course and course links', () => {
  const now = new Date(2026, 5, 15);
  const summaries: Record<string, CourseProgressSummary> = {
    done: { courseId: 'done', percent: 100, completedLectures: 4, totalLectures: 4 },
    half: { courseId: 'half', percent: 40, completedLectures: 2, totalLectures: 5 },
    fresh: { courseId: 'fresh', percent: 0, completedLectures: 0, totalLectures: 3 },
  };
  const of = (id: string) => summaries[id];

  it.each([
    ['the started course below 100 %', ['done', 'fresh', 'half'], 'half'],
    ['else the first below 100 %', ['done', 'fresh'], 'fresh'],
    ['else the first open one', ['done'], 'done'],
  ])('picks %s', (_name, ids, expected) => {
    const grants = ids.map((courseId) => grant({ id: courseId, courseId }));
    expect(pickFeatured(grants, of, now)?.courseId).toBe(expected);
  });

  it('never features a course that is not open', () => {
    const grants = [grant({ courseId: 'half', status: 'revoked' })];
    expect(pickFeatured(grants, of, now)).toBeNull();
  });

  it.each([
    ['finished', 'done', true, '/learn/done', 'Xem lại', '4/4 bài · 100%'],
    ['started', 'half', true, '/learn/half', 'Học tiếp', '2/5 bài · 40%'],
    ['not started', 'fresh', true, '/learn/fresh', 'Bắt đầu học', '0/3 bài · 0%'],
    ['without a summary', 'none', false, '/learn/none', 'Bắt đầu học', null],
  ])('an open %s course', (_name, courseId, hasCatalog, target, action, text) => {
    const link = courseLink(grant({ courseId }), of(courseId), hasCatalog, now);
    expect([link.target, link.action, link.progressText]).toEqual([target, action, text]);
  });

  it.each([
    [true, '/courses/c1'],
    [false, null],
  ])('a closed course with a catalog entry %s links to %s', (hasCatalog, target) => {
    const link = courseLink(grant({ courseStatus: 'draft' }), undefined, hasCatalog, now);
    expect([link.target, link.action]).toEqual([target, 'Xem chi tiết']);
  });

  it('shows the finished badge only for an open course at 100 %', () => {
    const g = grant({ courseId: 'done' });
    const link = courseLink(g, of('done'), true, now);
    expect(stateBadge(g, link.state, link.finished)?.label).toBe('Đã hoàn thành');
  });
});
