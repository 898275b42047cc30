// The learner side's service calls, one small function each, and the queries built on them.
import { useQuery } from '@tanstack/react-query';
import { request } from '../core/api';
import { servicePath } from '../core/paths';
import { queryKeys } from '../core/query';
import { activeResourceIds, toGrantedCourses, type GrantedCourse } from './model/grants';
import type {
  CatalogCourse,
  CatalogCourseDetail,
  CatalogLecture,
  CatalogTag,
  CourseProgressSummary,
  LearnerCurriculum,
  LearnerLecture,
} from './model/types';

const keys = queryKeys.learning;
type Signal = { signal?: AbortSignal };

export async function fetchGrantedCourses({ signal }: Signal = {}): Promise<GrantedCourse[]> {
  const data = await request<unknown>('/me/enrollments?resourceType=course&limit=100', { signal });
  return toGrantedCourses(data);
}

export async function fetchGrantedIds(
  type: 'chapter' | 'lecture',
  { signal }: Signal = {},
): Promise<Set<string>> {
  const data = await request<unknown>(`/me/enrollments?resourceType=${type}&limit=200`, { signal });
  return activeResourceIds(data, type === 'chapter' ? 'chapterId' : 'lectureId');
}

export const fetchProgress = ({ signal }: Signal = {}) =>
  request<CourseProgressSummary[]>('/me/progress', { signal }).then((d) => d ?? []);

export const fetchCatalog = ({ signal }: Signal = {}) =>
  request<CatalogCourse[]>('/catalog/courses?limit=100', { signal }).then((d) => d ?? []);

export const fetchCatalogTags = ({ signal }: Signal = {}) =>
  request<CatalogTag[]>('/catalog/tags', { signal }).then((d) => d ?? []);

export const fetchCatalogCourse = (courseId: string, { signal }: Signal = {}) =>
  request<CatalogCourseDetail>(servicePath('/catalog/courses/{courseId}', { courseId }), {
    signal,
  });

export const fetchCatalogLecture = (courseId: string, lectureId: string, { signal }: Signal = {}) =>
  request<CatalogLecture>(
    servicePath('/catalog/courses/{courseId}/lectures/{lectureId}', { courseId, lectureId }),
    { signal },
  );

export const fetchCurriculum = (courseId: string, { signal }: Signal = {}) =>
  request<LearnerCurriculum>(servicePath('/me/courses/{courseId}', { courseId }), { signal });

export const fetchLecture = (courseId: string, lectureId: string, { signal }: Signal = {}) =>
  request<LearnerLecture>(
    servicePath('/me/courses/{courseId}/lectures/{lectureId}', { courseId, lectureId }),
    { signal },
  );

export type EnrollTarget = 'course' | 'chapter' | 'lecture';

export const enroll = (courseId: string, resourceId: string, resourceType: EnrollTarget) =>
  request(servicePath('/catalog/courses/{courseId}/enroll', { courseId }), {
    method: 'POST',
    body: { resourceId, resourceType },
  });

export const reportLectureOpened = (enrollmentId: string, lectureId: string) =>
  request(servicePath('/enrollments/{enrollmentId}/lecture-progress', { enrollmentId }), {
    method: 'POST',
    body: { lectureId },
  });

export const patchLectureProgress = (
  enrollmentId: string,
  lectureId: string,
  body: { progressPercent: number } | { completed: true; progressPercent: 100 },
) =>
  request(
    servicePath('/enrollments/{enrollmentId}/lecture-progress/{lectureId}', {
      enrollmentId,
      lectureId,
    }),
    { method: 'PATCH', body },
  );

export const reportItemEvent = (
  enrollmentId: string,
  lectureItemId: string,
  event: 'opened' | 'last_page',
) =>
  request(servicePath('/enrollments/{enrollmentId}/item-progress', { enrollmentId }), {
    method: 'POST',
    body: { lectureItemId, event },
  });

// Queries shared by several screens.

export const useGrantedCourses = () =>
  useQuery({
    queryKey: keys.grantedCourses,
    queryFn: ({ signal }) => fetchGrantedCourses({ signal }),
  });

export const useGrantedChapters = () =>
  useQuery({
    queryKey: keys.grantedChapters,
    queryFn: ({ signal }) => fetchGrantedIds('chapter', { signal }),
  });

export const useGrantedLectures = () =>
  useQuery({
    queryKey: keys.grantedLectures,
    queryFn: ({ signal }) => fetchGrantedIds('lecture', { signal }),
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
