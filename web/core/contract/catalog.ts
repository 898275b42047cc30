// The course catalog: open courses, their curricula, and enrolling in them.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { paging, text } from './fields.js';
import { enrollment } from './learning.js';

export const catalogTag = z.object({
  id: z.string(),
  name: z.string(),
  color: z.nullish(z.string()),
});

export const catalogTags = endpoint({
  method: 'GET',
  path: '/catalog/tags',
  response: z.array(catalogTag),
});

export const catalogCourse = z.object({
  id: z.string(),
  title: z.string(),
  description: z.nullish(z.string()),
  thumbnailUrl: z.nullish(z.string()),
  priceVnd: z.number(),
  /** Left out by the service for some courses; screens then show no count. */
  chapterCount: z.nullish(z.int()),
  lectureCount: z.nullish(z.int()),
  publishedAt: z.nullish(z.string()),
  tagIds: z.optional(z.array(z.string())),
  instructor: z.nullish(
    z.object({
      fullName: z.string(),
      avatarUrl: z.nullish(z.string()),
      workplace: z.nullish(z.string()),
    }),
  ),
});

export const catalogCourses = endpoint({
  method: 'GET',
  path: '/catalog/courses',
  query: z.object({ ...paging(100, 500), tagId: z.optional(text()) }),
  response: z.array(catalogCourse),
});

export const catalogItem = z.object({
  itemType: z.enum(['video', 'document', 'test']),
  title: z.nullish(z.string()),
  media: z.nullish(z.object({ durationSec: z.nullish(z.number()), pages: z.nullish(z.number()) })),
  exam: z.nullish(
    z.object({ questionCount: z.nullish(z.number()), durationMin: z.nullish(z.number()) }),
  ),
});

export const catalogLecture = z.object({
  id: z.string(),
  title: z.string(),
  priceVnd: z.nullish(z.number()),
  items: z.array(catalogItem),
});

export const catalogChapter = z.object({
  id: z.string(),
  title: z.string(),
  priceVnd: z.nullish(z.number()),
  lectures: z.array(catalogLecture),
});

export const catalogCourseDetail = z.extend(catalogCourse, {
  curriculum: z.array(catalogChapter),
});

export const catalogCourseById = endpoint({
  method: 'GET',
  path: '/catalog/courses/{courseId}',
  response: catalogCourseDetail,
});

export const catalogLectureById = endpoint({
  method: 'GET',
  path: '/catalog/courses/{courseId}/lectures/{lectureId}',
  response: catalogLecture,
});

export const enroll = endpoint({
  method: 'POST',
  path: '/catalog/courses/{courseId}/enroll',
  body: z.object({
    resourceId: text().check(z.minLength(1)),
    resourceType: z.enum(['course', 'chapter', 'lecture']),
  }),
  response: enrollment,
});
