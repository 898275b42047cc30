// What each persisted query family holds, keyed by the start of its query key. A copy restored
// from an earlier run (or written by an older build under the same buster) is checked against
// these before any screen reads it: an entry that does not fit is dropped and fetched afresh.
// Loaded only when a stored copy is restored, so the declarations stay out of the first chunk.
import { z } from 'zod/mini';
import * as account from '../contract/account';
import * as catalog from '../contract/catalog';
import * as exams from '../contract/exams';
import * as learning from '../contract/learning';
import { quizAccess } from '../contract/quizAccess';
import { queryKeys } from './keys';

/** The learner's view of one course-level grant, as the home and the catalog cache it. */
export const grantedCourse = z.object({
  id: z.string(),
  courseId: z.string(),
  name: z.string(),
  type: z.nullable(z.string()),
  status: z.string(),
  termStart: z.nullable(z.string()),
  termEnd: z.nullable(z.string()),
  thumbnailUrl: z.nullable(z.string()),
  /** null: the course no longer exists. */
  courseStatus: z.nullable(z.string()),
});

type Shape = readonly [prefix: readonly string[], schema: z.ZodMiniType];

const learn = queryKeys.learning;
const exam = queryKeys.exams;

export const CACHED_SHAPES: readonly Shape[] = [
  [learn.grantedCourses, z.array(grantedCourse)],
  // Id lists: the screens build their sets from them when reading.
  [learn.grantedChapters, z.array(z.string())],
  [learn.grantedLectures, z.array(z.string())],
  [learn.progress, learning.myProgress.response],
  [learn.catalog, catalog.catalogCourses.response],
  [learn.catalogTags, catalog.catalogTags.response],
  [['learning', 'catalog', 'course'], catalog.catalogCourseById.response],
  [['learning', 'catalog', 'lecture'], catalog.catalogLectureById.response],
  [['learning', 'curriculum'], learning.myCourse.response],
  [learn.lectures, learning.myLecture.response],
  [['learning', 'quiz-access'], quizAccess],
  [['learning', 'quiz-access-by-schedule'], quizAccess],
  [exam.mySchedules, exams.mySchedules.response],
  [exam.myAttempts, exams.myAttempt.response],
  [['exams', 'schedule'], exams.scheduleById.response],
  [['exams', 'attempt-result'], exams.attemptResultById.response],
  [['exams', 'related-content'], exams.relatedContent.response],
  [['media', 'playback'], learning.playback.response],
  [['media', 'file-url'], learning.fileUrl.response],
  [['account', 'sessions'], account.listSessions.response],
  [['account', 'student-profile'], z.nullable(account.studentProfile)],
  [['account', 'teacher-profile'], z.nullable(account.teacherProfile)],
  [['reference', 'institutions'], z.array(z.string())],
];

const startsWith = (key: readonly unknown[], prefix: readonly string[]) =>
  key.length >= prefix.length && prefix.every((part, index) => key[index] === part);

/** The declared shape of a query key's data (the longest matching prefix), if any. */
export function cachedShapeOf(queryKey: unknown): z.ZodMiniType | undefined {
  if (!Array.isArray(queryKey)) return undefined;
  let found: Shape | undefined;
  for (const shape of CACHED_SHAPES) {
    if (startsWith(queryKey, shape[0]) && (!found || shape[0].length > found[0].length)) {
      found = shape;
    }
  }
  return found?.[1];
}

/** False when the key has a declared shape and the data does not fit it. */
export function fitsCachedShape(queryKey: unknown, data: unknown): boolean {
  const schema = cachedShapeOf(queryKey);
  return !schema || schema.safeParse(data).success;
}
