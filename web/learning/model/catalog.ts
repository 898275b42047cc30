import { foldForSearch } from '../../core/text/foldForSearch';
import { longDuration } from './format';
import { accessState, dedupeGrants, type GrantedCourse } from './grants';
import type { CatalogCourse, CourseProgressSummary } from './types';

/** One course on a card: a catalog entry, a grant, or both. */
export interface CourseCardItem {
  courseId: string;
  title: string;
  thumbnailUrl: string | null;
  catalog: CatalogCourse | null;
  grant: GrantedCourse | null;
  progress?: CourseProgressSummary;
}

export type CatalogOrder = 'mine' | 'newest' | 'popular';

export const CATALOG_ORDERS: { value: CatalogOrder; label: string }[] = [
  { value: 'mine', label: 'Đang học trước' },
  { value: 'newest', label: 'Mới nhất' },
  { value: 'popular', label: 'Phổ biến' },
];

export function catalogCardItem(course: CatalogCourse): CourseCardItem {
  return {
    courseId: course.id,
    title: course.title,
    thumbnailUrl: course.thumbnailUrl ?? null,
    catalog: course,
    grant: null,
  };
}

/** Search folding as the catalog uses it: the shared fold, trimmed. */
export const normaliseSearch = (text: string): string => foldForSearch(text).trim();

function learningRank(item: CourseCardItem, now: Date): number {
  const grant = item.grant!;
  switch (accessState(grant, now)) {
    case 'upcoming':
      return 3;
    case 'closed':
      return 4;
    case 'ended':
      return 5;
    case 'open': {
      const percent = item.progress?.percent ?? 0;
      if (percent >= 100 && (item.progress?.totalLectures ?? 0) > 0) return 2;
      return (item.progress?.completedLectures ?? 0) > 0 ? 0 : 1;
    }
  }
}

const byText = (a: string | null | undefined, b: string | null | undefined) =>
  (a ?? '') < (b ?? '') ? -1 : (a ?? '') > (b ?? '') ? 1 : 0;

const newestFirst = (a: CatalogCourse, b: CatalogCourse) => byText(b.publishedAt, a.publishedAt);

const popularFirst = (a: CatalogCourse, b: CatalogCourse) =>
  (b.lectureCount ?? 0) - (a.lectureCount ?? 0) || newestFirst(a, b);

/** "{n} {word}", or null when the service did not send the count. */
export function countText(count: number | null | undefined, word: string): string | null {
  return typeof count === 'number' && Number.isFinite(count) ? `${count} ${word}` : null;
}

/**
 * The line over a course's contents: "{chapters} chương · {lectures} bài · {duration} video",
 * each part only when known (the service may leave the counts out).
 */
export function courseContentsLine(
  chapterCount: number | null | undefined,
  lectureCount: number | null | undefined,
  videoSec: number,
): string {
  return [
    countText(chapterCount, 'chương'),
    countText(lectureCount, 'bài'),
    videoSec > 0 ? `${longDuration(videoSec)} video` : null,
  ]
    .filter((part) => part !== null)
    .join(' · ');
}

export interface CatalogQuery {
  search: string;
  tagId: string | null;
  order: CatalogOrder;
}

/** A card with what the search compares, folded once when the list is built. */
export interface IndexedCard {
  item: CourseCardItem;
  /** Folded title and instructor name, joined by a line break so no match spans both. */
  searchKey: string;
  tagIds: readonly string[] | null;
}

function indexed(item: CourseCardItem): IndexedCard {
  return {
    item,
    searchKey: `${normaliseSearch(item.title)}\n${normaliseSearch(item.catalog?.instructor?.fullName ?? '')}`,
    tagIds: item.catalog?.tagIds ?? null,
  };
}

/**
 * The catalog page's list before any search or tag: the learner's own courses merged with the
 * open ones and ordered, each with its folded search text. Filtering keeps this order (the
 * sorts are stable), so a keystroke only has to filter.
 */
export function catalogIndex(
  grants: GrantedCourse[],
  catalog: CatalogCourse[],
  progressOf: (courseId: string) => CourseProgressSummary | undefined,
  order: CatalogOrder,
  now: Date,
): IndexedCard[] {
  const entryOf = new Map(catalog.map((c) => [c.id, c]));

  const granted = dedupeGrants(grants, now)
    .map((grant): CourseCardItem => {
      const entry = entryOf.get(grant.courseId) ?? null;
      return {
        courseId: grant.courseId,
        title: entry?.title ?? grant.name,
        thumbnailUrl: grant.thumbnailUrl ?? entry?.thumbnailUrl ?? null,
        catalog: entry,
        grant,
        progress: progressOf(grant.courseId),
      };
    })
    .map((item) => ({ item, rank: learningRank(item, now) }))
    .sort((a, b) => a.rank - b.rank)
    .map(({ item }) => item);

  const grantedIds = new Set(grants.map((g) => g.courseId));
  const catalogOnly = catalog.filter((c) => !grantedIds.has(c.id)).map(catalogCardItem);

  let ordered: CourseCardItem[];
  if (order === 'mine') {
    ordered = [...granted, ...catalogOnly.sort((a, b) => newestFirst(a.catalog!, b.catalog!))];
  } else {
    const compare = order === 'newest' ? newestFirst : popularFirst;
    const withEntry = [...granted.filter((i) => i.catalog), ...catalogOnly].sort((a, b) =>
      compare(a.catalog!, b.catalog!),
    );
    ordered = [...withEntry, ...granted.filter((i) => !i.catalog)];
  }
  return ordered.map(indexed);
}

/** The cards matching a search text and a tag, in the index's order. */
export function filterCatalog(
  index: readonly IndexedCard[],
  search: string,
  tagId: string | null,
): CourseCardItem[] {
  const needle = normaliseSearch(search);
  if (!needle && !tagId) return index.map((card) => card.item);
  const out: CourseCardItem[] = [];
  for (const card of index) {
    // A course without a catalog entry never matches a tag.
    if (tagId && !card.tagIds?.includes(tagId)) continue;
    if (needle && !card.searchKey.includes(needle)) continue;
    out.push(card.item);
  }
  return out;
}

/** The catalog page's list: the learner's own courses merged with the open ones, filtered and ordered. */
export function catalogItems(
  grants: GrantedCourse[],
  catalog: CatalogCourse[],
  progressOf: (courseId: string) => CourseProgressSummary | undefined,
  query: CatalogQuery,
  now: Date,
): CourseCardItem[] {
  return filterCatalog(
    catalogIndex(grants, catalog, progressOf, query.order, now),
    query.search,
    query.tagId,
  );
}
