// Courses as staff build them: the course record, its chapters and lectures with their orders,
// the lecture library, and the items (videos, documents, quizzes) a lecture holds.
import { z } from 'zod/mini';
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
  text().check(
    z.trim(),
    z.minLength(1, `${label} is required`),
    z.maxLength(255, `${label} must be at most 255 characters`),
  );
const descriptionField = text().check(
  z.maxLength(2000, 'Description must be at most 2000 characters'),
);
const priceField = z.int().check(z.minimum(0), z.maximum(PRICE_MAX));
const tagIdsField = z.array(z.string().check(z.minLength(1))).check(z.maxLength(100));
const orderedIds = z.object({
  orderedIds: z.array(z.string().check(z.minLength(1))).check(z.maxLength(1000)),
});

export const courseRecord = z.object({
  id: z.string(),
  name: z.string(),
  description: z.nullable(z.string()),
  status: courseStatus,
  /** May be relative to the service's base address. */
  thumbnailUrl: z.nullable(z.string()),
  /** Some answers (after an update or a status change) leave it out. */
  tagIds: z.optional(z.array(z.string())),
  createdAt: isoInstant,
  updatedAt: isoInstant,
  /** Learners with an open grant; only the course list counts them. */
  studentCount: z.optional(z.int()),
});
export type Course = z.infer<typeof courseRecord>;

export const chapterRecord = z.object({
  id: z.string(),
  courseId: z.string(),
  name: z.string(),
  description: z.nullable(z.string()),
  priceVnd: z.int(),
  tagIds: z.array(z.string()),
});
export type Chapter = z.infer<typeof chapterRecord>;

export const lectureRecord = z.object({
  id: z.string(),
  chapterId: z.string(),
  title: z.string(),
  description: z.nullable(z.string()),
  /** Carried through unchanged; absent reads as 0. */
  priceVnd: z.pipe(
    z.nullish(z.number().check(z.int())),
    z.transform((value) => value ?? 0),
  ),
  tagIds: z.array(z.string()),
});
export type Lecture = z.infer<typeof lectureRecord>;

export const lectureItemType = z.enum(['video', 'document', 'quiz']);
export type LectureItemType = z.infer<typeof lectureItemType>;

export const mediaStatus = z.enum(['uploading', 'processing', 'ready', 'failed']);

export const lectureItemRecord = z.object({
  /** Integers; compared numerically. */
  id: z.int(),
  lectureId: z.string(),
  itemType: lectureItemType,
  /** Display name for this lecture only; null: the default name. */
  title: z.nullable(z.string()),
  mediaId: z.nullable(z.string()),
  mediaTitle: z.nullable(z.string()),
  mediaFileName: z.nullable(z.string()),
  mediaStatus: z.nullable(mediaStatus),
  mediaDurationSec: z.nullable(z.number()),
  mediaPages: z.nullable(z.int()),
  quizId: z.nullable(z.string()),
  quizTitle: z.nullable(z.string()),
  quizQuestionCount: z.nullable(z.int()),
});
export type LectureItem = z.infer<typeof lectureItemRecord>;

export const lectureLibraryRow = z.object({
  id: z.string(),
  sku: z.nullable(z.string()),
  title: z.string(),
  /** Kind of the lecture's main media. */
  kind: z.nullable(z.enum(['video', 'pdf'])),
  durationSec: z.nullable(z.number()),
  pages: z.nullable(z.int()),
  updatedAt: isoInstant,
  mediaStatus: z.nullable(mediaStatus),
});
export type LectureLibraryRow = z.infer<typeof lectureLibraryRow>;

// Courses.

export const listCourses = endpoint({
  method: 'GET',
  path: '/courses',
  query: z.object({
    status: z.optional(courseStatus),
    /** Search text. */
    name: z.optional(z.string().check(z.maxLength(255))),
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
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
    description: z.optional(descriptionField),
    thumbnailUrl: z.optional(z.string().check(z.minLength(1), z.maxLength(2000))),
    tagIds: z.optional(tagIdsField),
  }),
  response: ignored,
});

export const updateCourse = endpoint({
  method: 'PATCH',
  path: '/courses/{courseId}',
  body: z.object({
    name: z.optional(nameField('Name')),
    /** Null clears it. */
    description: z.optional(z.nullable(descriptionField)),
    /** Null removes the cover; absent keeps it. */
    thumbnailUrl: z.optional(z.nullable(z.string().check(z.minLength(1), z.maxLength(2000)))),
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
    courseId: z.string().check(z.minLength(1)),
    name: nameField('Name'),
    description: z.optional(descriptionField),
    priceVnd: z._default(priceField, 0),
    tagIds: z._default(tagIdsField, []),
  }),
  response: ignored,
});

export const updateChapter = endpoint({
  method: 'PATCH',
  path: '/chapters/{chapterId}',
  body: z.object({
    name: z.optional(nameField('Name')),
    description: z.optional(z.nullable(descriptionField)),
    priceVnd: z.optional(priceField),
    tagIds: z.optional(tagIdsField),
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
    title: z.optional(z.string().check(z.maxLength(255))),
    status: z.optional(courseStatus),
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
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
    chapterId: z.string().check(z.minLength(1)),
    title: nameField('Title'),
    description: z.optional(descriptionField),
    tagIds: z.optional(tagIdsField),
  }),
  response: lectureRecord,
});

export const updateLecture = endpoint({
  method: 'PATCH',
  path: '/lectures/{lectureId}',
  body: z.object({
    title: z.optional(nameField('Title')),
    description: z.optional(z.nullable(descriptionField)),
    priceVnd: z.optional(priceField),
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
    z.object({
      itemType: z.enum(['video', 'document']),
      mediaId: z.string().check(z.minLength(1)),
    }),
    z.object({ itemType: z.literal('quiz'), quizId: z.string().check(z.minLength(1)) }),
  ]),
  response: ignored,
});

export const renameLectureItem = endpoint({
  method: 'PATCH',
  path: '/lectures/{lectureId}/items/{itemId}',
  body: z.object({
    /** Null (or blank) returns to the default name. */
    title: z.nullable(
      text().check(z.trim(), z.maxLength(500, 'Title must be at most 500 characters')),
    ),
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
  body: z.object({ orderedIds: z.array(z.int()).check(z.maxLength(500)) }),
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
      via: z.nullable(openVia),
      reason: z.nullable(lockReason),
      items: z.array(
        z.object({
          id: z.int(),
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

const reasonField = text().check(
  z.trim(),
  z.minLength(1, 'Reason is required'),
  z.maxLength(500, 'Reason must be at most 500 characters'),
);

export const studentLocks = endpoint({
  method: 'GET',
  path: '/courses/{courseId}/lock-students/{studentId}',
  response: studentLockState,
});

export const markItemDone = endpoint({
  method: 'POST',
  path: '/enrollments/{enrollmentId}/item-overrides',
  body: z.object({ lectureItemId: z.int(), reason: reasonField }),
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
  body: z.object({ lectureId: z.string().check(z.minLength(1)), reason: reasonField }),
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
  termEnd: z.nullable(z.string()),
  completedLectures: z.int().check(z.nonnegative()),
  totalLectures: z.int().check(z.nonnegative()),
});
export type CourseStudentRow = z.infer<typeof courseStudentRow>;

export const studentAttempt = z.object({
  id: z.string(),
  status: z.string(),
  startedAt: isoInstant,
  submittedAt: z.nullable(isoInstant),
  /** Out of 10. */
  scoreRaw: z.nullable(z.number()),
  scorePercent: z.nullable(z.number()),
  passed: z.nullable(z.boolean()),
});
export type StudentAttempt = z.infer<typeof studentAttempt>;

export const studentProgressItem = z.object({
  id: z.int(),
  itemType: lectureItemType,
  title: z.string(),
  isRequired: z.boolean(),
  videoCompleted: z.boolean(),
  videoWatchedSec: z.number().check(z.nonnegative()),
  videoPositionSec: z.number().check(z.nonnegative()),
  durationSec: z.nullable(z.number()),
  documentViews: z.int().check(z.nonnegative()),
  lastViewedAt: z.nullable(isoInstant),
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
          completedAt: z.nullable(isoInstant),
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
