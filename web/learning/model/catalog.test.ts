import { describe, expect, it } from 'vitest';
import { catalogItems, type CatalogOrder } from './catalog';
import type { GrantedCourse } from './grants';
import type { CatalogCourse, CourseProgressSummary } from './types';

const now = new Date(2026, 5, 15);

const course = (id: string, extra: Partial<CatalogCourse> = {}): CatalogCourse => ({
  id,
  title: id,
  priceVnd: 0,
  chapterCount: 1,
  lectureCount: 1,
  publishedAt: '2026-01-01T00:00:00Z',
  tagIds: [],
  instructor: null,
  ...extra,
});

const grant = (courseId: string, extra: Partial<GrantedCourse> = {}): GrantedCourse => ({
  id: `e-${courseId}`,
  courseId,
  name: `grant ${courseId}`,
  type: null,
  status: 'active',
  termStart: null,
  termEnd: null,
  thumbnailUrl: null,
  courseStatus: 'published',
  ...extra,
});

const catalog = [
  course('ktso', {
    title: 'Kỹ thuật số',
    publishedAt: '2026-03-01T00:00:00Z',
    lectureCount: 5,
    tagIds: ['t1'],
    instructor: { fullName: 'Lê Thu' },
  }),
  course('vlsi', { title: 'Thiết kế VLSI', publishedAt: '2026-05-01T00:00:00Z', lectureCount: 9 }),
  course('analog', {
    title: 'Mạch tương tự',
    publishedAt: '2026-04-01T00:00:00Z',
    lectureCount: 9,
  }),
  course('mine', { title: 'Đo kiểm', publishedAt: '2025-01-01T00:00:00Z', lectureCount: 2 }),
];
const grants = [
  grant('gone', { courseStatus: null }),
  grant('mine'),
  grant('ktso', { termEnd: '2026-01-01' }),
];
const progress: Record<string, CourseProgressSummary> = {
  mine: { courseId: 'mine', percent: 50, completedLectures: 1, totalLectures: 2 },
};

const list = (order: CatalogOrder, search = '', tagId: string | null = null) =>
  catalogItems(grants, catalog, (id) => progress[id], { order, search, tagId }, now).map(
    (i) => i.courseId,
  );

describe('catalog list', () => {
  it.each([
    ['mine', ['mine', 'gone', 'ktso', 'vlsi', 'analog']],
    ['newest', ['vlsi', 'analog', 'ktso', 'mine', 'gone']],
    ['popular', ['vlsi', 'analog', 'ktso', 'mine', 'gone']],
  ] as const)('order %s', (order, expected) => {
    expect(list(order)).toEqual(expected);
  });

  it.each([
    ['ky thuat so', ['ktso']],
    ['  KỸ THUẬT  ', ['ktso']],
    ['le thu', ['ktso']],
    ['do kiem', ['mine']],
    ['grant gone', ['gone']],
    ['không có', []],
  ])('search %j', (search, expected) => {
    expect(list('mine', search)).toEqual(expected);
  });

  it('a chosen tag drops granted courses that left the catalog', () => {
    expect(list('mine', '', 't1')).toEqual(['ktso']);
  });

  it('takes the catalog title over the grant name', () => {
    const items = catalogItems(
      grants,
      catalog,
      () => undefined,
      { order: 'mine', search: '', tagId: null },
      now,
    );
    expect(items.find((i) => i.courseId === 'mine')?.title).toBe('Đo kiểm');
    expect(items.find((i) => i.courseId === 'gone')?.title).toBe('grant gone');
  });
});
