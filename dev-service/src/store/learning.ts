import type {
  Chapter,
  ContentEvent,
  Course,
  DocumentProgress,
  Enrollment,
  Lecture,
  LectureItem,
  LectureProgress,
  MediaAsset,
  Quiz,
  QuizAttempt,
  QuizAttemptRequest,
  Tag,
  TeacherOverride,
  VideoProgress,
} from './learning-types.js';

const byPosition = <T extends { position: number }>(a: T, b: T) => a.position - b.position;

/** Course content and learner activity, kept in memory like the rest of the service. */
export class LearningStore {
  readonly tags: Tag[] = [];
  readonly courses = new Map<string, Course>();
  readonly chapters = new Map<string, Chapter>();
  readonly lectures = new Map<string, Lecture>();
  readonly items = new Map<number, LectureItem>();
  readonly media = new Map<string, MediaAsset>();
  readonly quizzes = new Map<string, Quiz>();
  readonly enrollments: Enrollment[] = [];
  /** Keyed `${userId}:${lectureId}`. */
  readonly lectureProgress = new Map<string, LectureProgress>();
  /** Keyed `${userId}:${mediaId}`. */
  readonly videoProgress = new Map<string, VideoProgress>();
  /** Keyed `${userId}:${itemId}`. */
  readonly documentProgress = new Map<string, DocumentProgress>();
  readonly quizRequests: QuizAttemptRequest[] = [];
  readonly quizAttempts: QuizAttempt[] = [];
  readonly contentEvents: ContentEvent[] = [];
  /** Lectures teachers opened for one learner. */
  readonly lectureUnlocks: TeacherOverride[] = [];
  /** Items teachers counted as done for one learner (`targetId` is the item id). */
  readonly itemOverrides: TeacherOverride[] = [];
  private nextItemId = 1;

  newItemId(): number {
    return this.nextItemId++;
  }

  addItem(item: LectureItem): LectureItem {
    this.items.set(item.id, item);
    this.nextItemId = Math.max(this.nextItemId, item.id + 1);
    return item;
  }

  chaptersOf(courseId: string): Chapter[] {
    return [...this.chapters.values()].filter((c) => c.courseId === courseId).sort(byPosition);
  }

  lecturesOf(chapterId: string): Lecture[] {
    return [...this.lectures.values()].filter((l) => l.chapterId === chapterId).sort(byPosition);
  }

  /** Every lecture of a course in study order, across chapters. */
  courseLectures(courseId: string): Lecture[] {
    return this.chaptersOf(courseId).flatMap((chapter) => this.lecturesOf(chapter.id));
  }

  itemsOf(lectureId: string): LectureItem[] {
    return [...this.items.values()].filter((i) => i.lectureId === lectureId).sort(byPosition);
  }

  enrollmentsOf(userId: string, courseId?: string): Enrollment[] {
    return this.enrollments.filter(
      (e) => e.userId === userId && (courseId === undefined || e.courseId === courseId),
    );
  }

  lectureProgressOf(userId: string, lectureId: string): LectureProgress | undefined {
    return this.lectureProgress.get(`${userId}:${lectureId}`);
  }

  videoProgressOf(userId: string, mediaId: string): VideoProgress | undefined {
    return this.videoProgress.get(`${userId}:${mediaId}`);
  }

  documentProgressOf(userId: string, itemId: number): DocumentProgress | undefined {
    return this.documentProgress.get(`${userId}:${itemId}`);
  }

  attemptsOf(userId: string, quizId: string): QuizAttempt[] {
    return this.quizAttempts
      .filter((a) => a.userId === userId && a.quizId === quizId)
      .sort((a, b) => a.submittedAt - b.submittedAt);
  }

  lectureUnlockOf(userId: string, lectureId: string): TeacherOverride | undefined {
    return this.lectureUnlocks.find((o) => o.userId === userId && o.targetId === lectureId);
  }

  itemOverrideOf(userId: string, itemId: number): TeacherOverride | undefined {
    return this.itemOverrides.find((o) => o.userId === userId && o.targetId === String(itemId));
  }

  requestsOf(userId: string, lectureId: string): QuizAttemptRequest[] {
    return this.quizRequests
      .filter((r) => r.userId === userId && r.lectureId === lectureId)
      .sort((a, b) => a.attemptNo - b.attemptNo);
  }
}
