// The course catalog: open courses, their curricula, and enrolling in them.
import { z } from 'zod';
import { endpoint } from './endpoint.js';
import { paging, text } from './fields.js';
import { enrollment } from './learning.js';

export const catalogTag = z.object({
  id: z.string(),
  name: z.string(),
  color: z.string().nullish(),
});

export const catalogTags = endpoint({
  method: 'GET',
  path: '/catalog/tags',
  response: z.array(catalogTag),
});

export const catalogCourse = z.object({
  id: z.string(),
  title: z.string(),
  description: z.string().nullish(),
  thumbnailUrl: z.string().nullish(),
  priceVnd: z.number(),
  /** Left out by the service for some courses; screens then show no count. */
  chapterCount: z.number().int().nullish(),
  lectureCount: z.number().int().nullish(),
  publishedAt: z.string().nullish(),
  tagIds: z.array(z.string()).optional(),
  instructor: z
    .object({
      fullName: z.string(),
      avatarUrl: z.string().nullish(),
      workplace: z.string().nullish(),
    })
    .nullish(),
});

export const catalogCourses = endpoint({
  method: 'GET',
  path: '/catalog/courses',
  query: z.object({ ...paging(100, 500), tagId: text().optional() }),
  response: z.array(catalogCourse),
});

export const catalogItem = z.object({
  itemType: z.enum(['video', 'document', 'test']),
  title: z.string().nullish(),
  media: z.object({ durationSec: z.number().nullish(), pages: z.number().nullish() }).nullish(),
  exam: z
    .object({ questionCount: z.number().nullish(), durationMin: z.number().nullish() })
    .nullish(),
});

export const catalogLecture = z.object({
  id: z.string(),
  title: z.string(),
  priceVnd: z.number().nullish(),
  items: z.array(catalogItem),
});

export const catalogChapter = z.object({
  id: z.string(),
  title: z.string(),
  priceVnd: z.number().nullish(),
  lectures: z.array(catalogLecture),
});

export const catalogCourseDetail = catalogCourse.extend({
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
    resourceId: text().min(1),
    resourceType: z.enum(['course', 'chapter', 'lecture']),
  }),
  response: enrollment,
});
