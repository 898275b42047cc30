import { iso } from '../clock.js';
import type { Database } from '../store/database.js';
import type {
  Course,
  Enrollment,
  Lecture,
  LectureItem,
  MediaAsset,
} from '../store/learning-types.js';
import type { CourseAccess } from './access.js';
import type { CourseEvaluation, ItemStatus, LectureStatus } from './unlock.js';

/** Media addresses carry the CDN host without a port; the client decides how to reach it. */
/** The CDN address of a stored path; a path that is always there gives an address that is too. */
export interface MediaAddress {
  (path: string): string;
  (path: string | null): string | null;
}

export function mediaAddress(cdnHost: string): MediaAddress {
  const address = (path: string | null) =>
    path === null ? null : `https://${cdnHost}/${path.replace(/^\/+/, '')}`;
  return address as MediaAddress;
}

/** A cover staff chose wins over the seeded CDN thumbnail; learners and staff see the same one. */
export function courseCover(course: Course, media: MediaAddress): string | null {
  return course.coverUrl !== undefined ? course.coverUrl : media(course.thumbnailPath);
}

function instructorOf(db: Database, course: Course) {
  const user = course.instructorId ? db.users.get(course.instructorId) : undefined;
  if (!user) return null;
  return {
    id: user.id,
    fullName: user.fullName,
    avatarUrl: user.avatarUrl,
    workplace: db.teacherProfiles.get(user.id)?.workplace ?? null,
  };
}

export function catalogCourse(db: Database, course: Course, media: MediaAddress) {
  const { learning } = db;
  return {
    id: course.id,
    title: course.title,
    description: course.description,
    thumbnailUrl: courseCover(course, media),
    priceVnd: course.priceVnd,
    chapterCount: learning.chaptersOf(course.id).length,
    lectureCount: learning.courseLectures(course.id).length,
    publishedAt: course.publishedAt === null ? null : iso(course.publishedAt),
    tagIds: [...course.tagIds],
    status: course.status,
    instructor: instructorOf(db, course),
  };
}

function catalogItem(db: Database, item: LectureItem) {
  const media = item.mediaId ? db.learning.media.get(item.mediaId) : undefined;
  const quiz = item.quizId ? db.learning.quizzes.get(item.quizId) : undefined;
  return {
    // The catalog speaks of tests; the learner side calls them quizzes.
    itemType: item.itemType === 'quiz' ? ('test' as const) : item.itemType,
    title: item.title ?? media?.title ?? quiz?.title ?? null,
    media: media ? { durationSec: media.durationSec, pages: media.pages } : null,
    exam: quiz ? { questionCount: quiz.questionCount, durationMin: quiz.durationMin } : null,
  };
}

export function catalogLecture(db: Database, lecture: Lecture) {
  return {
    id: lecture.id,
    title: lecture.title,
    priceVnd: lecture.priceVnd,
    items: db.learning.itemsOf(lecture.id).map((item) => catalogItem(db, item)),
  };
}

export function catalogDetail(db: Database, course: Course, media: MediaAddress) {
  return {
    ...catalogCourse(db, course, media),
    curriculum: db.learning.chaptersOf(course.id).map((chapter) => ({
      id: chapter.id,
      title: chapter.title,
      priceVnd: chapter.priceVnd,
      lectures: db.learning.lecturesOf(chapter.id).map((lecture) => catalogLecture(db, lecture)),
    })),
  };
}

export function enrollmentView(db: Database, enrollment: Enrollment, media: MediaAddress) {
  const { learning } = db;
  const course = learning.courses.get(enrollment.courseId);
  const gone = !course || course.deletedAt !== null;
  let resourceTitle: string | null = course?.title ?? null;
  let chapterId: string | null = null;
  let lectureId: string | null = null;
  if (enrollment.resourceType === 'chapter') {
    chapterId = enrollment.resourceId;
    resourceTitle = learning.chapters.get(chapterId)?.title ?? null;
  } else if (enrollment.resourceType === 'lecture') {
    lectureId = enrollment.resourceId;
    const lecture = learning.lectures.get(lectureId);
    resourceTitle = lecture?.title ?? null;
    chapterId = lecture?.chapterId ?? null;
  }
  return {
    id: enrollment.id,
    courseId: enrollment.courseId,
    chapterId,
    lectureId,
    resourceType: enrollment.resourceType,
    resourceId: enrollment.resourceId,
    resourceTitle,
    courseTitle: course?.title ?? null,
    type: enrollment.type,
    status: enrollment.status,
    termStart: enrollment.termStart,
    termEnd: enrollment.termEnd,
    courseThumbnailUrl: course ? courseCover(course, media) : null,
    // Null tells the learner the course is gone, not merely closed.
    courseStatus: gone ? null : course.status,
    createdAt: iso(enrollment.createdAt),
  };
}

export function lockView(status: ItemStatus) {
  return {
    open: status.open,
    done: status.done,
    state: status.state,
    reason: status.reason,
    requirements: status.requirements,
    attempts: status.attempts,
  };
}

function mediaMeta(media: MediaAsset | undefined) {
  return { durationSec: media?.durationSec ?? null, pages: media?.pages ?? null };
}

export function curriculumView(
  db: Database,
  access: CourseAccess,
  evaluation: CourseEvaluation,
  media: MediaAddress,
) {
  const { learning } = db;
  const { course, enrollment } = access;
  return {
    course: {
      id: course.id,
      name: course.title,
      description: course.description,
      thumbnailUrl: courseCover(course, media),
      termStart: enrollment.termStart,
      termEnd: enrollment.termEnd,
      progress: evaluation.progress,
    },
    enrollment: { id: enrollment.id },
    chapters: learning.chaptersOf(course.id).map((chapter) => ({
      id: chapter.id,
      name: chapter.title,
      description: chapter.description,
      progress: evaluation.chapterProgress(chapter.id),
      lectures: evaluation.lectures
        .filter((l) => l.chapter.id === chapter.id)
        .map((l) => ({
          id: l.lecture.id,
          title: l.lecture.title,
          completed: l.complete,
          progressPercent: l.progressPercent,
          itemCount: l.items.length,
          locked: !l.unlocked,
          lockReason: l.unlocked ? null : l.reason,
          items: l.items.map((s) => {
            const quiz = s.item.quizId ? learning.quizzes.get(s.item.quizId) : undefined;
            const meta = mediaMeta(s.item.mediaId ? learning.media.get(s.item.mediaId) : undefined);
            return {
              id: String(s.item.id),
              itemType: s.item.itemType,
              title: s.displayName,
              ...meta,
              questionCount: quiz?.questionCount ?? null,
              durationMin: quiz?.durationMin ?? null,
              lock: lockView(s),
            };
          }),
        })),
    })),
  };
}

export function lectureView(
  db: Database,
  access: CourseAccess,
  status: LectureStatus,
  userId: string,
  media: MediaAddress,
) {
  const { learning } = db;
  return {
    enrollment: { id: access.enrollment.id },
    course: { id: access.course.id, name: access.course.title },
    chapter: { id: status.chapter.id, name: status.chapter.title },
    lecture: {
      id: status.lecture.id,
      title: status.lecture.title,
      description: status.lecture.description,
      progressPercent: status.progressPercent,
      completed: status.complete,
    },
    items: status.items.map((s) => {
      const asset = s.item.mediaId ? learning.media.get(s.item.mediaId) : undefined;
      const quiz = s.item.quizId ? learning.quizzes.get(s.item.quizId) : undefined;
      const video =
        s.item.itemType === 'video' && asset
          ? learning.videoProgressOf(userId, asset.id)
          : undefined;
      return {
        id: String(s.item.id),
        itemType: s.item.itemType,
        title: s.item.title,
        quizTitle: quiz?.title ?? null,
        quizId: quiz?.id ?? null,
        mediaId: asset?.id ?? null,
        mediaTitle: asset?.title ?? null,
        mediaFileName: asset?.fileName ?? null,
        mediaThumbnailUrl: asset ? media(asset.thumbnailPath) : null,
        mediaDurationSec: asset?.durationSec ?? null,
        mediaPages: asset?.pages ?? null,
        positionSec: video?.positionSec ?? 0,
        videoCompleted: video?.completedAt != null,
        isRequired: s.item.isRequired,
        lock: lockView(s),
      };
    }),
  };
}
