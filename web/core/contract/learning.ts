// The learner's side: grants, progress, curricula, lectures and the progress reports.
import { z } from 'zod';
import { endpoint } from './endpoint.js';
import { paging, text } from './fields.js';

export const resourceType = z.enum(['course', 'chapter', 'lecture']);

/** One grant of a course, chapter or lecture to the learner. */
export const enrollment = z.object({
  id: z.string(),
  courseId: z.string(),
  chapterId: z.string().nullable(),
  lectureId: z.string().nullable(),
  resourceType,
  resourceId: z.string(),
  resourceTitle: z.string().nullable(),
  type: z.string().nullable(),
  status: z.string(),
  termStart: z.string().nullable(),
  termEnd: z.string().nullable(),
  courseThumbnailUrl: z.string().nullable(),
  /** Null: the course no longer exists. */
  courseStatus: z.string().nullable(),
});

export const myEnrollments = endpoint({
  method: 'GET',
  path: '/me/enrollments',
  query: z.object({ resourceType: resourceType.optional(), ...paging(100, 500) }),
  response: z.array(enrollment),
});

export const progressCounts = z.object({
  percent: z.number(),
  completedLectures: z.number().int(),
  totalLectures: z.number().int(),
});

export const courseProgressSummary = progressCounts.extend({ courseId: z.string() });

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
    score: z.number().nullable(),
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
    requirement: lockRequirement.nullable(),
  }),
]);

export const itemLock = z.object({
  open: z.boolean(),
  done: z.boolean(),
  state: z.string().nullish(),
  reason: lockReason.nullable(),
  requirements: z.array(lockRequirement).optional(),
  attempts: z.object({ allowed: z.number().nullable() }).nullish(),
});

export const curriculumItem = z.object({
  id: z.string().nullable(),
  itemType: itemKind,
  title: z.string().nullish(),
  durationSec: z.number().nullish(),
  pages: z.number().nullish(),
  questionCount: z.number().nullish(),
  durationMin: z.number().nullish(),
  lock: itemLock.nullish(),
});

export const curriculumLecture = z.object({
  id: z.string(),
  title: z.string(),
  completed: z.boolean(),
  progressPercent: z.number(),
  itemCount: z.number().int(),
  locked: z.boolean(),
  lockReason: lockReason.nullable(),
  items: z.array(curriculumItem).optional(),
});

export const curriculumChapter = z.object({
  id: z.string(),
  name: z.string(),
  description: z.string().nullish(),
  progress: progressCounts,
  lectures: z.array(curriculumLecture),
});

export const learnerCurriculum = z.object({
  course: z.object({
    name: z.string(),
    description: z.string().nullish(),
    thumbnailUrl: z.string().nullish(),
    termStart: z.string().nullish(),
    termEnd: z.string().nullish(),
    progress: progressCounts,
  }),
  enrollment: z.object({ id: z.string() }).optional(),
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
  title: z.string().nullish(),
  quizTitle: z.string().nullish(),
  mediaId: z.string().nullish(),
  mediaTitle: z.string().nullish(),
  mediaFileName: z.string().nullish(),
  mediaThumbnailUrl: z.string().nullish(),
  mediaDurationSec: z.number().nullish(),
  mediaPages: z.number().nullish(),
  positionSec: z.number().nullish(),
  videoCompleted: z.boolean().optional(),
  lock: itemLock.nullish(),
});

export const learnerLecture = z.object({
  enrollment: z.object({ id: z.string().nullable() }).nullish(),
  course: z.object({ name: z.string() }),
  chapter: z.object({ id: z.string(), name: z.string() }),
  lecture: z.object({
    title: z.string(),
    description: z.string().nullish(),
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
  body: z.object({ lectureId: text().min(1) }),
  response: z.object({ lectureId: z.string(), opened: z.boolean() }),
});

export const patchLectureProgress = endpoint({
  method: 'PATCH',
  path: '/enrollments/{enrollmentId}/lecture-progress/{lectureId}',
  body: z.object({
    progressPercent: z.number().int().min(0).max(100),
    completed: z.boolean().optional(),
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
    lectureItemId: z.union([z.number().int().positive(), z.string().regex(/^\d+$/)]),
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
    mediaId: text().min(1),
    positionSec: z.number().min(0),
    watchedSec: z.number().min(0),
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
  url: z.string().min(1),
  thumbnailUrl: z.string().nullish(),
  durationSec: z.number().nullish(),
});

export const playback = endpoint({
  method: 'GET',
  path: '/media/{mediaId}/playback',
  query: z.object({ player: z.enum(['native', 'embed']).optional() }),
  response: playbackRecord,
});

export const fileUrl = endpoint({
  method: 'GET',
  path: '/media/{mediaId}/file-url',
  response: z.object({
    url: z.string().min(1),
    fileName: z.string().nullish(),
    mimeType: z.string().nullish(),
    sizeBytes: z.number().nullish(),
    pages: z.number().nullish(),
    expiresAt: z.string().nullish(),
  }),
});
