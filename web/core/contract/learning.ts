// The learner's side: grants, progress, curricula, lectures and the progress reports.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { paging, text } from './fields.js';

export const resourceType = z.enum(['course', 'chapter', 'lecture']);

/** One grant of a course, chapter or lecture to the learner. */
export const enrollment = z.object({
  id: z.string(),
  courseId: z.string(),
  chapterId: z.nullable(z.string()),
  lectureId: z.nullable(z.string()),
  resourceType,
  resourceId: z.string(),
  resourceTitle: z.nullable(z.string()),
  type: z.nullable(z.string()),
  status: z.string(),
  termStart: z.nullable(z.string()),
  termEnd: z.nullable(z.string()),
  courseThumbnailUrl: z.nullable(z.string()),
  /** Null: the course no longer exists. */
  courseStatus: z.nullable(z.string()),
});

export const myEnrollments = endpoint({
  method: 'GET',
  path: '/me/enrollments',
  query: z.object({ resourceType: z.optional(resourceType), ...paging(100, 500) }),
  response: z.array(enrollment),
});

export const progressCounts = z.object({
  percent: z.number(),
  completedLectures: z.int(),
  totalLectures: z.int(),
});

export const courseProgressSummary = z.extend(progressCounts, { courseId: z.string() });

export const myProgress = endpoint({
  method: 'GET',
  path: '/me/progress',
  response: z.array(courseProgressSummary),
});

export const itemKind = z.enum(['video', 'document', 'quiz']);

export const lockRequirement = z.discriminatedUnion('kind', [
  z.object({ kind: z.literal('watch'), met: z.boolean(), target: z.number(), current: z.number() }),
  z.object({ kind: z.literal('open'), met: z.boolean() }),
  z.object({ kind: z.literal('last_page'), met: z.boolean() }),
  z.object({
    kind: z.literal('pass'),
    met: z.boolean(),
    minScore: z.number(),
    score: z.nullable(z.number()),
  }),
  z.object({
    kind: z.literal('attempts'),
    met: z.boolean(),
    used: z.number(),
    allowed: z.number(),
  }),
  z.object({ kind: z.literal('teacher'), met: z.boolean() }),
]);

export const lockReason = z.discriminatedUnion('kind', [
  z.object({
    kind: z.literal('previous_lecture'),
    lectureId: z.string(),
    lectureTitle: z.string(),
  }),
  z.object({
    kind: z.literal('item'),
    lectureId: z.string(),
    itemId: z.string(),
    itemTitle: z.string(),
    requirement: z.nullable(lockRequirement),
  }),
]);

export const itemLock = z.object({
  open: z.boolean(),
  done: z.boolean(),
  state: z.nullish(z.string()),
  reason: z.nullable(lockReason),
  requirements: z.optional(z.array(lockRequirement)),
  attempts: z.nullish(z.object({ allowed: z.nullable(z.number()) })),
});

export const curriculumItem = z.object({
  id: z.nullable(z.string()),
  itemType: itemKind,
  title: z.nullish(z.string()),
  durationSec: z.nullish(z.number()),
  pages: z.nullish(z.number()),
  questionCount: z.nullish(z.number()),
  durationMin: z.nullish(z.number()),
  lock: z.nullish(itemLock),
});

export const curriculumLecture = z.object({
  id: z.string(),
  title: z.string(),
  completed: z.boolean(),
  progressPercent: z.number(),
  itemCount: z.int(),
  locked: z.boolean(),
  lockReason: z.nullable(lockReason),
  items: z.optional(z.array(curriculumItem)),
});

export const curriculumChapter = z.object({
  id: z.string(),
  name: z.string(),
  description: z.nullish(z.string()),
  progress: progressCounts,
  lectures: z.array(curriculumLecture),
});

export const learnerCurriculum = z.object({
  course: z.object({
    name: z.string(),
    description: z.nullish(z.string()),
    thumbnailUrl: z.nullish(z.string()),
    termStart: z.nullish(z.string()),
    termEnd: z.nullish(z.string()),
    progress: progressCounts,
  }),
  enrollment: z.optional(z.object({ id: z.string() })),
  chapters: z.array(curriculumChapter),
});

export const myCourse = endpoint({
  method: 'GET',
  path: '/me/courses/{courseId}',
  response: learnerCurriculum,
});

export const lectureItem = z.object({
  id: z.string(),
  itemType: itemKind,
  title: z.nullish(z.string()),
  quizTitle: z.nullish(z.string()),
  mediaId: z.nullish(z.string()),
  mediaTitle: z.nullish(z.string()),
  mediaFileName: z.nullish(z.string()),
  mediaThumbnailUrl: z.nullish(z.string()),
  mediaDurationSec: z.nullish(z.number()),
  mediaPages: z.nullish(z.number()),
  positionSec: z.nullish(z.number()),
  videoCompleted: z.optional(z.boolean()),
  lock: z.nullish(itemLock),
});

export const learnerLecture = z.object({
  enrollment: z.nullish(z.object({ id: z.nullable(z.string()) })),
  course: z.object({ name: z.string() }),
  chapter: z.object({ id: z.string(), name: z.string() }),
  lecture: z.object({
    title: z.string(),
    description: z.nullish(z.string()),
    progressPercent: z.number(),
    completed: z.boolean(),
  }),
  items: z.array(lectureItem),
});

export const myLecture = endpoint({
  method: 'GET',
  path: '/me/courses/{courseId}/lectures/{lectureId}',
  response: learnerLecture,
});

export const reportLectureOpened = endpoint({
  method: 'POST',
  path: '/enrollments/{enrollmentId}/lecture-progress',
  body: z.object({ lectureId: text().check(z.minLength(1)) }),
  response: z.object({ lectureId: z.string(), opened: z.boolean() }),
});

export const patchLectureProgress = endpoint({
  method: 'PATCH',
  path: '/enrollments/{enrollmentId}/lecture-progress/{lectureId}',
  body: z.object({
    progressPercent: z.int().check(z.minimum(0), z.maximum(100)),
    completed: z.optional(z.boolean()),
  }),
  response: z.object({
    lectureId: z.string(),
    progressPercent: z.number(),
    completed: z.boolean(),
  }),
});

export const reportItemEvent = endpoint({
  method: 'POST',
  path: '/enrollments/{enrollmentId}/item-progress',
  body: z.object({
    lectureItemId: z.union([z.int().check(z.positive()), z.string().check(z.regex(/^\d+$/))]),
    event: z.enum(['opened', 'last_page']),
  }),
  response: z.object({
    lectureItemId: z.string(),
    event: z.string(),
    completedItemIds: z.array(z.string()),
  }),
});

export const reportVideoProgress = endpoint({
  method: 'POST',
  path: '/enrollments/{enrollmentId}/video-progress',
  body: z.object({
    mediaId: text().check(z.minLength(1)),
    positionSec: z.number().check(z.minimum(0)),
    watchedSec: z.number().check(z.minimum(0)),
  }),
  response: z.object({
    mediaId: z.string(),
    positionSec: z.number(),
    watchedSec: z.number(),
    percent: z.number(),
    completed: z.boolean(),
    completedItemIds: z.array(z.string()),
  }),
});

/** How a lecture video plays: `embed` selects the outside player, anything else the native one. */
export const playbackRecord = z.object({
  kind: z.string(),
  url: z.string().check(z.minLength(1)),
  thumbnailUrl: z.nullish(z.string()),
  durationSec: z.nullish(z.number()),
});

export const playback = endpoint({
  method: 'GET',
  path: '/media/{mediaId}/playback',
  query: z.object({ player: z.optional(z.enum(['native', 'embed'])) }),
  response: playbackRecord,
});

export const fileUrl = endpoint({
  method: 'GET',
  path: '/media/{mediaId}/file-url',
  response: z.object({
    url: z.string().check(z.minLength(1)),
    fileName: z.nullish(z.string()),
    mimeType: z.nullish(z.string()),
    sizeBytes: z.nullish(z.number()),
    pages: z.nullish(z.number()),
    expiresAt: z.nullish(z.string()),
  }),
});
