// Courses as staff build them: the course record, its chapters and lectures with their orders,
// the lecture library, and the items (videos, documents, quizzes) a lecture holds.
import { z } from 'zod';
import { endpoint } from './endpoint.js';
import { isoInstant, text } from './fields.js';
import { lockReason, lockRequirement } from './learning.js';
import { tag } from './questions.js';

export const courseStatus = z.enum(['draft', 'published']);
export type CourseStatus = z.infer<typeof courseStatus>;

/** Answers whose content the screens do not read. */
const ignored = z.unknown();

const PRICE_MAX = 1_000_000_000;

const nameField = (label: string) =>
  text().trim().min(1, `${label} is required`).max(255, `${label} must be at most 255 characters`);
const descriptionField = text().max(2000, 'Description must be at most 2000 characters');
const priceField = z.number().int().min(0).max(PRICE_MAX);
const tagIdsField = z.array(z.string().min(1)).max(100);
const orderedIds = z.object({ orderedIds: z.array(z.string().min(1)).max(1000) });

export const courseRecord = z.object({
  id: z.string(),
  name: z.string(),
  description: z.string().nullable(),
  status: courseStatus,
  /** May be relative to the service's base address. */
  thumbnailUrl: z.string().nullable(),
  /** Some answers (after an update or a status change) leave it out. */
  tagIds: z.array(z.string()).optional(),
  createdAt: isoInstant,
  updatedAt: isoInstant,
  /** Learners with an open grant; only the course list counts them. */
  studentCount: z.number().int().optional(),
});
export type Course = z.infer<typeof courseRecord>;

export const chapterRecord = z.object({
  id: z.string(),
  courseId: z.string(),
  name: z.string(),
  description: z.string().nullable(),
  priceVnd: z.number().int(),
  tagIds: z.array(z.string()),
});
export type Chapter = z.infer<typeof chapterRecord>;

export const lectureRecord = z.object({
  id: z.string(),
  chapterId: z.string(),
  title: z.string(),
  description: z.string().nullable(),
  /** Carried through unchanged; absent reads as 0. */
  priceVnd: z
    .number()
    .int()
    .nullish()
    .transform((value) => value ?? 0),
  tagIds: z.array(z.string()),
});
export type Lecture = z.infer<typeof lectureRecord>;

export const lectureItemType = z.enum(['video', 'document', 'quiz']);
export type LectureItemType = z.infer<typeof lectureItemType>;

export const mediaStatus = z.enum(['uploading', 'processing', 'ready', 'failed']);

export const lectureItemRecord = z.object({
  /** Integers; compared numerically. */
  id: z.number().int(),
  lectureId: z.string(),
  itemType: lectureItemType,
  /** Display name for this lecture only; null: the default name. */
  title: z.string().nullable(),
  mediaId: z.string().nullable(),
  mediaTitle: z.string().nullable(),
  mediaFileName: z.string().nullable(),
  mediaStatus: mediaStatus.nullable(),
  mediaDurationSec: z.number().nullable(),
  mediaPages: z.number().int().nullable(),
  quizId: z.string().nullable(),
  quizTitle: z.string().nullable(),
  quizQuestionCount: z.number().int().nullable(),
});
export type LectureItem = z.infer<typeof lectureItemRecord>;

export const lectureLibraryRow = z.object({
  id: z.string(),
  sku: z.string().nullable(),
  title: z.string(),
  /** Kind of the lecture's main media. */
  kind: z.enum(['video', 'pdf']).nullable(),
  durationSec: z.number().nullable(),
  pages: z.number().int().nullable(),
  updatedAt: isoInstant,
  mediaStatus: mediaStatus.nullable(),
});
export type LectureLibraryRow = z.infer<typeof lectureLibraryRow>;

// Courses.

export const listCourses = endpoint({
  method: 'GET',
  path: '/courses',
  query: z.object({
    status: courseStatus.optional(),
    /** Search text. */
    name: z.string().max(255).optional(),
    limit: z.coerce.number().int().min(1).max(100).default(100),
  }),
  response: z.array(courseRecord),
});

export const courseById = endpoint({
  method: 'GET',
  path: '/courses/{courseId}',
  response: courseRecord,
});

export const createCourse = endpoint({
  method: 'POST',
  path: '/courses',
  body: z.object({
    name: nameField('Name'),
    description: descriptionField.optional(),
    thumbnailUrl: z.string().min(1).max(2000).optional(),
    tagIds: tagIdsField.optional(),
  }),
  response: ignored,
});

export const updateCourse = endpoint({
  method: 'PATCH',
  path: '/courses/{courseId}',
  body: z.object({
    name: nameField('Name').optional(),
    /** Null clears it. */
    description: descriptionField.nullable().optional(),
    /** Null removes the cover; absent keeps it. */
    thumbnailUrl: z.string().min(1).max(2000).nullable().optional(),
  }),
  response: courseRecord,
});

export const changeCourseStatus = endpoint({
  method: 'PATCH',
  path: '/courses/{courseId}/status',
  body: z.object({ status: courseStatus }),
  response: courseRecord,
});

export const deleteCourse = endpoint({
  method: 'DELETE',
  path: '/courses/{courseId}',
  response: ignored,
});

export const replaceCourseTags = endpoint({
  method: 'PUT',
  path: '/courses/{courseId}/tags',
  body: z.object({ tagIds: tagIdsField }),
  /** Their ids become the course's `tagIds`. */
  response: z.array(tag),
});

// Chapters.

export const courseChapters = endpoint({
  method: 'GET',
  path: '/courses/{courseId}/chapters',
  response: z.array(chapterRecord),
});

export const chapterById = endpoint({
  method: 'GET',
  path: '/chapters/{chapterId}',
  response: chapterRecord,
});

export const createChapter = endpoint({
  method: 'POST',
  path: '/chapters',
  body: z.object({
    courseId: z.string().min(1),
    name: nameField('Name'),
    description: descriptionField.optional(),
    priceVnd: priceField.default(0),
    tagIds: tagIdsField.default([]),
  }),
  response: ignored,
});

export const updateChapter = endpoint({
  method: 'PATCH',
  path: '/chapters/{chapterId}',
  body: z.object({
    name: nameField('Name').optional(),
    description: descriptionField.nullable().optional(),
    priceVnd: priceField.optional(),
    tagIds: tagIdsField.optional(),
  }),
  response: ignored,
});

export const deleteChapter = endpoint({
  method: 'DELETE',
  path: '/chapters/{chapterId}',
  response: ignored,
});

export const orderChapters = endpoint({
  method: 'PUT',
  path: '/courses/{courseId}/chapters/order',
  /** Every chapter of the course, in the new order. */
  body: orderedIds,
  response: ignored,
});

// Lectures.

export const listLectures = endpoint({
  method: 'GET',
  path: '/lectures',
  query: z.object({
    /** Search text. */
    title: z.string().max(255).optional(),
    status: courseStatus.optional(),
    limit: z.coerce.number().int().min(1).max(100).default(100),
  }),
  response: z.array(lectureLibraryRow),
});

export const chapterLectures = endpoint({
  method: 'GET',
  path: '/chapters/{chapterId}/lectures',
  response: z.array(lectureRecord),
});

export const lectureById = endpoint({
  method: 'GET',
  path: '/lectures/{lectureId}',
  response: lectureRecord,
});

export const createLecture = endpoint({
  method: 'POST',
  path: '/lectures',
  body: z.object({
    chapterId: z.string().min(1),
    title: nameField('Title'),
    description: descriptionField.optional(),
    tagIds: tagIdsField.optional(),
  }),
  response: lectureRecord,
});

export const updateLecture = endpoint({
  method: 'PATCH',
  path: '/lectures/{lectureId}',
  body: z.object({
    title: nameField('Title').optional(),
    description: descriptionField.nullable().optional(),
    priceVnd: priceField.optional(),
  }),
  response: lectureRecord,
});

export const replaceLectureTags = endpoint({
  method: 'PUT',
  path: '/lectures/{lectureId}/tags',
  body: z.object({ tagIds: tagIdsField }),
  response: ignored,
});

export const deleteLecture = endpoint({
  method: 'DELETE',
  path: '/lectures/{lectureId}',
  response: ignored,
});

export const orderLectures = endpoint({
  method: 'PUT',
  path: '/chapters/{chapterId}/lectures/order',
  /** Every lecture of the chapter, in the new order. */
  body: orderedIds,
  response: ignored,
});

// Items of a lecture.

export const lectureItems = endpoint({
  method: 'GET',
  path: '/lectures/{lectureId}/items',
  response: z.array(lectureItemRecord),
});

export const addLectureItem = endpoint({
  method: 'POST',
  path: '/lectures/{lectureId}/items',
  body: z.discriminatedUnion('itemType', [
    z.object({ itemType: z.enum(['video', 'document']), mediaId: z.string().min(1) }),
    z.object({ itemType: z.literal('quiz'), quizId: z.string().min(1) }),
  ]),
  response: ignored,
});

export const renameLectureItem = endpoint({
  method: 'PATCH',
  path: '/lectures/{lectureId}/items/{itemId}',
  body: z.object({
    /** Null (or blank) returns to the default name. */
    title: text().trim().max(500, 'Title must be at most 500 characters').nullable(),
  }),
  response: ignored,
});

export const removeLectureItem = endpoint({
  method: 'DELETE',
  path: '/lectures/{lectureId}/items/{itemId}',
  response: ignored,
});

export const orderLectureItems = endpoint({
  method: 'PUT',
  path: '/lectures/{lectureId}/items/order',
  /** Every item of the lecture, in the new order. */
  body: z.object({ orderedIds: z.array(z.number().int()).max(500) }),
  response: ignored,
});

// One learner's locks, and a teacher's help past them.

/** Why a lecture is open for the learner. */
export const openVia = z.enum([
  'chapter_start',
  'first',
  'free',
  'gate',
  'manual',
  'outside_grant',
  'started',
]);
export type OpenVia = z.infer<typeof openVia>;

export const studentLockState = z.object({
  /** The grant overrides are recorded under. */
  enrollmentId: z.string(),
  /** In course order. */
  lectures: z.array(
    z.object({
      id: z.string(),
      title: z.string(),
      open: z.boolean(),
      via: openVia.nullable(),
      reason: lockReason.nullable(),
      items: z.array(
        z.object({
          id: z.number().int(),
          title: z.string(),
          done: z.boolean(),
          /** `done_by_teacher` when a teacher marked it. */
          state: z.string(),
          requirements: z.array(lockRequirement),
        }),
      ),
    }),
  ),
});
export type StudentLockState = z.infer<typeof studentLockState>;

const reasonField = text()
  .trim()
  .min(1, 'Reason is required')
  .max(500, 'Reason must be at most 500 characters');

export const studentLocks = endpoint({
  method: 'GET',
  path: '/courses/{courseId}/lock-students/{studentId}',
  response: studentLockState,
});

export const markItemDone = endpoint({
  method: 'POST',
  path: '/enrollments/{enrollmentId}/item-overrides',
  body: z.object({ lectureItemId: z.number().int(), reason: reasonField }),
  response: ignored,
});

export const unmarkItemDone = endpoint({
  method: 'DELETE',
  path: '/enrollments/{enrollmentId}/item-overrides/{itemId}',
  response: ignored,
});

export const unlockLecture = endpoint({
  method: 'POST',
  path: '/enrollments/{enrollmentId}/lecture-unlocks',
  body: z.object({ lectureId: z.string().min(1), reason: reasonField }),
  response: ignored,
});

export const undoLectureUnlock = endpoint({
  method: 'DELETE',
  path: '/enrollments/{enrollmentId}/lecture-unlocks/{lectureId}',
  response: ignored,
});

// A course's learners and how far one of them has come.

export const courseStudentRow = z.object({
  studentId: z.string(),
  studentName: z.string(),
  studentEmail: z.string(),
  /** The access is in force today. */
  isActive: z.boolean(),
  /** `revoked` for a withdrawn access; any other value of an inactive row means expired. */
  status: z.string(),
  type: z.enum(['class', 'grant', 'purchase']),
  enrolledAt: isoInstant,
  /** Last day of access; null: unlimited. */
  termEnd: z.string().nullable(),
  completedLectures: z.number().int().nonnegative(),
  totalLectures: z.number().int().nonnegative(),
});
export type CourseStudentRow = z.infer<typeof courseStudentRow>;

export const studentAttempt = z.object({
  id: z.string(),
  status: z.string(),
  startedAt: isoInstant,
  submittedAt: isoInstant.nullable(),
  /** Out of 10. */
  scoreRaw: z.number().nullable(),
  scorePercent: z.number().nullable(),
  passed: z.boolean().nullable(),
});
export type StudentAttempt = z.infer<typeof studentAttempt>;

export const studentProgressItem = z.object({
  id: z.number().int(),
  itemType: lectureItemType,
  title: z.string(),
  isRequired: z.boolean(),
  videoCompleted: z.boolean(),
  videoWatchedSec: z.number().nonnegative(),
  videoPositionSec: z.number().nonnegative(),
  durationSec: z.number().nullable(),
  documentViews: z.number().int().nonnegative(),
  lastViewedAt: isoInstant.nullable(),
  attempts: z.array(studentAttempt),
});
export type StudentProgressItem = z.infer<typeof studentProgressItem>;

export const studentCourseProgress = z.object({
  student: courseStudentRow,
  /** Only published lectures, in course order. */
  chapters: z.array(
    z.object({
      id: z.string(),
      name: z.string(),
      lectures: z.array(
        z.object({
          id: z.string(),
          title: z.string(),
          completed: z.boolean(),
          completedAt: isoInstant.nullable(),
          progressPercent: z.number(),
          items: z.array(studentProgressItem),
        }),
      ),
    }),
  ),
});
export type StudentCourseProgress = z.infer<typeof studentCourseProgress>;

export const courseStudents = endpoint({
  method: 'GET',
  path: '/courses/{courseId}/students',
  response: z.array(courseStudentRow),
});

export const courseStudentProgress = endpoint({
  method: 'GET',
  path: '/courses/{courseId}/students/{studentId}',
  response: studentCourseProgress,
});
