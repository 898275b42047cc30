// Calls and cache keys of the course screens. Lists sit under `courses`, so one invalidation
// refreshes every list after any course change.
import type { QueryClient } from '@tanstack/react-query';
import { call } from '../../core/api';
import {
  replaceCourseTags,
  updateCourse,
  type Course,
  type CourseStatus,
} from '../../core/contract/courses';
import { coverChanged, tagsChanged, withKnownTags } from './rules';

export const courseKeys = {
  all: ['courses'] as const,
  list: (filters: { status?: CourseStatus; search?: string }) => ['courses', filters] as const,
  one: (courseId: string) => ['course', courseId] as const,
  chapters: (courseId: string) => ['chapters', courseId] as const,
};

export function invalidateCourses(client: QueryClient): Promise<void> {
  return client.invalidateQueries({ queryKey: courseKeys.all });
}

/** Stores a changed course, keeping the tags it had when the answer leaves them out. */
export function storeCourse(client: QueryClient, course: Course): void {
  const previous = client.getQueryData<Course>(courseKeys.one(course.id));
  client.setQueryData<Course>(courseKeys.one(course.id), {
    ...course,
    tagIds: course.tagIds ?? previous?.tagIds ?? [],
  });
}

/**
 * Saves the edit dialog: the details always, the cover only when it changed, the tags only when
 * the set differs. The answer's tags win when the tag call ran; otherwise the patch answer's, or
 * the course's own when that answer leaves them out.
 */
export async function saveCourseEdits(
  course: Course,
  values: { name: string; description: string; cover: string; tagIds: readonly string[] },
): Promise<Course & { tagIds: string[] }> {
  const description = values.description.trim();
  const patched = await call(updateCourse, {
    params: { courseId: course.id },
    body: {
      name: values.name.trim(),
      description: description || null,
      ...(coverChanged(values.cover, course.thumbnailUrl)
        ? { thumbnailUrl: values.cover || null }
        : {}),
    },
  });
  if (!tagsChanged(course.tagIds ?? [], values.tagIds)) {
    return withKnownTags(patched, course.tagIds);
  }
  const tags = await call(replaceCourseTags, {
    params: { courseId: course.id },
    body: { tagIds: [...values.tagIds] },
  });
  return { ...patched, tagIds: tags.map((tag) => tag.id) };
}
