// The learner side's service calls, one small function each, and the queries built on them.
import { useQuery } from '@tanstack/react-query';
import { call } from '../core/api';
import * as catalog from '../core/contract/catalog';
import * as learning from '../core/contract/learning';
import { queryKeys } from '../core/query';
import { activeResourceIds, toGrantedCourses, type GrantedCourse } from './model/grants';

const keys = queryKeys.learning;
type Signal = { signal?: AbortSignal };

export async function fetchGrantedCourses({ signal }: Signal = {}): Promise<GrantedCourse[]> {
  const entries = await call(learning.myEnrollments, {
    query: { resourceType: 'course', limit: 100 },
    signal,
  });
  return toGrantedCourses(entries);
}

/** Ids of the granted chapters or lectures, as a list (cached results must stay plain JSON). */
export async function fetchGrantedIds(
  type: 'chapter' | 'lecture',
  { signal }: Signal = {},
): Promise<string[]> {
  const entries = await call(learning.myEnrollments, {
    query: { resourceType: type, limit: 200 },
    signal,
  });
  return activeResourceIds(entries, type === 'chapter' ? 'chapterId' : 'lectureId');
}

export const fetchProgress = ({ signal }: Signal = {}) => call(learning.myProgress, { signal });

const CATALOG_PAGE = 100;
/** Stops a misbehaving service that never sends a short page. */
const CATALOG_PAGE_LIMIT = 100;

/** Every open course: the pages of a hundred are read until one comes back short. */
export async function fetchCatalog({ signal }: Signal = {}) {
  const all = await call(catalog.catalogCourses, { query: { limit: CATALOG_PAGE }, signal });
  for (
    let page = 2, last = all.length;
    last === CATALOG_PAGE && page <= CATALOG_PAGE_LIMIT;
    page++
  ) {
    const more = await call(catalog.catalogCourses, {
      query: { limit: CATALOG_PAGE, page },
      signal,
    });
    all.push(...more);
    last = more.length;
  }
  return all;
}

export const fetchCatalogTags = ({ signal }: Signal = {}) => call(catalog.catalogTags, { signal });

export const fetchCatalogCourse = (courseId: string, { signal }: Signal = {}) =>
  call(catalog.catalogCourseById, { params: { courseId }, signal });

export const fetchCatalogLecture = (courseId: string, lectureId: string, { signal }: Signal = {}) =>
  call(catalog.catalogLectureById, { params: { courseId, lectureId }, signal });

export const fetchCurriculum = (courseId: string, { signal }: Signal = {}) =>
  call(learning.myCourse, { params: { courseId }, signal });

export const fetchLecture = (courseId: string, lectureId: string, { signal }: Signal = {}) =>
  call(learning.myLecture, { params: { courseId, lectureId }, signal });

export type EnrollTarget = 'course' | 'chapter' | 'lecture';

export const enroll = (courseId: string, resourceId: string, resourceType: EnrollTarget) =>
  call(catalog.enroll, { params: { courseId }, body: { resourceId, resourceType } });

export const reportLectureOpened = (enrollmentId: string, lectureId: string) =>
  call(learning.reportLectureOpened, { params: { enrollmentId }, body: { lectureId } });

export const patchLectureProgress = (
  enrollmentId: string,
  lectureId: string,
  body: { progressPercent: number } | { completed: true; progressPercent: 100 },
) => call(learning.patchLectureProgress, { params: { enrollmentId, lectureId }, body });

export const reportItemEvent = (
  enrollmentId: string,
  lectureItemId: string,
  event: 'opened' | 'last_page',
) => call(learning.reportItemEvent, { params: { enrollmentId }, body: { lectureItemId, event } });

// Queries shared by several screens.

export const useGrantedCourses = () =>
  useQuery({
    queryKey: keys.grantedCourses,
    queryFn: ({ signal }) => fetchGrantedCourses({ signal }),
  });

// The cache holds the id lists; screens get Sets built from them. A stable `select` is run again
// only when the list changes.
const asIdSet = (ids: string[]): ReadonlySet<string> => new Set(ids);

export const useGrantedChapters = () =>
  useQuery({
    queryKey: keys.grantedChapters,
    queryFn: ({ signal }) => fetchGrantedIds('chapter', { signal }),
    select: asIdSet,
  });

export const useGrantedLectures = () =>
  useQuery({
    queryKey: keys.grantedLectures,
    queryFn: ({ signal }) => fetchGrantedIds('lecture', { signal }),
    select: asIdSet,
  });

export const useProgressSummaries = () =>
  useQuery({ queryKey: keys.progress, queryFn: ({ signal }) => fetchProgress({ signal }) });

export const useCatalog = (enabled = true) =>
  useQuery({ queryKey: keys.catalog, queryFn: ({ signal }) => fetchCatalog({ signal }), enabled });

export const useCatalogTags = () =>
  useQuery({
    queryKey: keys.catalogTags,
    queryFn: ({ signal }) => fetchCatalogTags({ signal }),
    retry: false,
  });

export const useCurriculum = (courseId: string, refetchOnMount: boolean | 'always' = true) =>
  useQuery({
    queryKey: keys.curriculum(courseId),
    queryFn: ({ signal }) => fetchCurriculum(courseId, { signal }),
    refetchOnMount,
  });
