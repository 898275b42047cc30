// Courses as staff build them: the course record, its chapters and lectures and the items of each
// lecture. Works on the same records the learner side reads, so what staff change here is what
// learners meet. Every lookup takes the caller's organization: another organization's record
// answers exactly like an unknown id.
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { badRequest, notFound, unprocessable } from '../http/errors.js';
import { courseCover, mediaAddress, type MediaAddress } from '../learning/views.js';
import { libraryOf } from '../media-library/library.js';
import { newId } from '../security/tokens.js';
import {
  DEFAULT_UNLOCK_SETTINGS,
  type Chapter,
  type Course,
  type CourseStatus,
  type ItemType,
  type Lecture,
  type LectureItem,
  type Quiz,
  type Tag,
} from '../store/learning-types.js';
import { nameSlug } from '../../../web/core/contract/questions.js';

export const AUTHORING_MESSAGES = {
  courseNotFound: 'Course not found',
  chapterNotFound: 'Chapter not found',
  lectureNotFound: 'Lecture not found',
  itemNotFound: 'Lecture item not found',
  mediaNotFound: 'Media not found',
  testNotFound: 'Test not found',
  tagNotFound: 'Tag not found',
  mediaKindMismatch: 'Media type does not match the item type',
  mediaFailed: 'Media processing failed; retry it or choose another file',
  onlyDraftDeleted: 'Only draft courses can be deleted',
  publishedContent: 'Unpublish the course before deleting its content',
  badOrder: 'The order must list every item exactly once',
} as const;

const byPosition = <T extends { position: number }>(a: T, b: T) => a.position - b.position;

/** Positions 1… in the order given. */
function renumber(records: readonly { position: number }[]): void {
  records.forEach((record, index) => {
    record.position = index + 1;
  });
}

/** The records reordered by `orderedIds`, which must name each of them exactly once. */
function reordered<T, K>(records: readonly T[], keyOf: (r: T) => K, orderedIds: readonly K[]): T[] {
  const byKey = new Map(records.map((r) => [keyOf(r), r]));
  if (orderedIds.length !== records.length || new Set(orderedIds).size !== orderedIds.length) {
    throw badRequest(AUTHORING_MESSAGES.badOrder);
  }
  return orderedIds.map((id) => {
    const record = byKey.get(id);
    if (!record) throw badRequest(AUTHORING_MESSAGES.badOrder);
    return record;
  });
}

const nextPosition = (records: readonly { position: number }[]) =>
  records.reduce((max, r) => Math.max(max, r.position), 0) + 1;

export class CourseAuthoring {
  private readonly media: MediaAddress;

  constructor(private readonly ctx: ServiceContext) {
    this.media = mediaAddress(ctx.config.mediaCdnHost);
  }

  private get store() {
    return this.ctx.db.learning;
  }

  private now(): number {
    return this.ctx.clock.now();
  }

  private touch(course: Course): void {
    course.updatedAt = this.now();
  }

  // Lookups scoped to the caller's organization.

  course(orgId: string, id: string): Course {
    const found = this.store.courses.get(id);
    if (!found || found.orgId !== orgId || found.deletedAt !== null) {
      throw notFound(AUTHORING_MESSAGES.courseNotFound);
    }
    return found;
  }

  chapter(orgId: string, id: string): Chapter {
    const found = this.store.chapters.get(id);
    const course = found && this.store.courses.get(found.courseId);
    if (!found || !course || course.orgId !== orgId || course.deletedAt !== null) {
      throw notFound(AUTHORING_MESSAGES.chapterNotFound);
    }
    return found;
  }

  lecture(orgId: string, id: string): Lecture {
    const found = this.store.lectures.get(id);
    const course = found && this.store.courses.get(found.courseId);
    if (!found || !course || course.orgId !== orgId || course.deletedAt !== null) {
      throw notFound(AUTHORING_MESSAGES.lectureNotFound);
    }
    return found;
  }

  item(lecture: Lecture, rawId: string): LectureItem {
    const id = Number(rawId);
    const found = Number.isInteger(id) ? this.store.items.get(id) : undefined;
    if (!found || found.lectureId !== lecture.id) throw notFound(AUTHORING_MESSAGES.itemNotFound);
    return found;
  }

  /** An item by its own id, within the caller's organization. */
  itemById(orgId: string, rawId: string): LectureItem {
    const id = Number(rawId);
    const found = Number.isInteger(id) ? this.store.items.get(id) : undefined;
    const lecture = found && this.store.lectures.get(found.lectureId);
    const course = lecture && this.store.courses.get(lecture.courseId);
    if (!found || !course || course.orgId !== orgId || course.deletedAt !== null) {
      throw notFound(AUTHORING_MESSAGES.itemNotFound);
    }
    return found;
  }

  private courseOf(record: { courseId: string }): Course {
    return this.store.courses.get(record.courseId)!;
  }

  private checkedTags(orgId: string, ids: readonly string[]): string[] {
    for (const id of ids) {
      if (!this.store.tags.some((t) => t.id === id && t.orgId === orgId)) {
        throw notFound(AUTHORING_MESSAGES.tagNotFound);
      }
    }
    return [...new Set(ids)];
  }

  // Views.

  courseView(course: Course) {
    return {
      id: course.id,
      name: course.title,
      description: course.description === '' ? null : course.description,
      status: course.status,
      thumbnailUrl: courseCover(course, this.media),
      tagIds: [...course.tagIds],
      createdAt: iso(course.createdAt),
      updatedAt: iso(course.updatedAt ?? course.createdAt),
    };
  }

  chapterView(chapter: Chapter) {
    return {
      id: chapter.id,
      courseId: chapter.courseId,
      name: chapter.title,
      description: chapter.description,
      priceVnd: chapter.priceVnd ?? 0,
      tagIds: [...(chapter.tagIds ?? [])],
    };
  }

  lectureView(lecture: Lecture) {
    return {
      id: lecture.id,
      chapterId: lecture.chapterId,
      title: lecture.title,
      description: lecture.description,
      priceVnd: lecture.priceVnd ?? 0,
      tagIds: [...(lecture.tagIds ?? [])],
    };
  }

  tagView(t: Tag) {
    return { id: t.id, name: t.name, slug: t.slug ?? nameSlug(t.name), color: t.color };
  }

  /** The test a quiz item stands for: staff attach and edit tests, learners sit quizzes. */
  private testOfQuiz(quiz: Quiz | undefined) {
    const schedule = quiz && this.ctx.db.exams.schedules.get(quiz.scheduleId);
    return schedule ? this.ctx.db.exams.tests.get(schedule.testId) : undefined;
  }

  private mediaStatus(mediaId: string | null) {
    if (!mediaId) return null;
    const entry = libraryOf(this.ctx.db, this.now()).entries.get(mediaId);
    if (entry) return entry.status;
    return this.store.media.has(mediaId) ? ('ready' as const) : null;
  }

  itemView(item: LectureItem) {
    const asset = item.mediaId ? this.store.media.get(item.mediaId) : undefined;
    const entry = item.mediaId
      ? libraryOf(this.ctx.db, this.now()).entries.get(item.mediaId)
      : undefined;
    const quiz = item.quizId ? this.store.quizzes.get(item.quizId) : undefined;
    const test = this.testOfQuiz(quiz);
    const questionCount = test
      ? test.questions.length + test.parts.reduce((sum, p) => sum + p.questions.length, 0)
      : (quiz?.questionCount ?? null);
    return {
      id: item.id,
      lectureId: item.lectureId,
      itemType: item.itemType,
      title: item.title,
      mediaId: item.mediaId,
      mediaTitle: asset?.title ?? entry?.title ?? null,
      mediaFileName: asset?.fileName ?? entry?.fileName ?? null,
      mediaStatus: this.mediaStatus(item.mediaId),
      mediaDurationSec: asset?.durationSec ?? entry?.durationSec ?? null,
      mediaPages: asset?.pages ?? null,
      quizId: item.quizId === null ? null : (test?.id ?? item.quizId),
      quizTitle: test?.name ?? quiz?.title ?? null,
      quizQuestionCount: item.quizId === null ? null : questionCount,
    };
  }

  /** A lecture as the lecture library lists it: its main media decides kind, length and state. */
  libraryRow(lecture: Lecture) {
    const main = this.store
      .itemsOf(lecture.id)
      .find((i) => i.itemType !== 'quiz' && i.mediaId !== null);
    const asset = main?.mediaId ? this.store.media.get(main.mediaId) : undefined;
    const course = this.courseOf(lecture);
    return {
      id: lecture.id,
      sku: null,
      title: lecture.title,
      kind: main ? (main.itemType === 'video' ? ('video' as const) : ('pdf' as const)) : null,
      durationSec: main?.itemType === 'video' ? (asset?.durationSec ?? null) : null,
      pages: main?.itemType === 'document' ? (asset?.pages ?? null) : null,
      updatedAt: iso(lecture.updatedAt ?? course.updatedAt ?? course.createdAt),
      mediaStatus: main ? this.mediaStatus(main.mediaId) : null,
    };
  }

  // Courses.

  list(
    orgId: string,
    filter: { status?: CourseStatus | undefined; name?: string | undefined },
    limit: number,
  ): Course[] {
    const needle = nameSlug(filter.name ?? '');
    return [...this.store.courses.values()]
      .filter((c) => c.orgId === orgId && c.deletedAt === null)
      .filter((c) => !filter.status || c.status === filter.status)
      .filter((c) => needle === '' || nameSlug(c.title).includes(needle))
      .sort((a, b) => (b.updatedAt ?? b.createdAt) - (a.updatedAt ?? a.createdAt))
      .slice(0, limit);
  }

  create(
    orgId: string,
    input: {
      name: string;
      description?: string | undefined;
      thumbnailUrl?: string | undefined;
      tagIds?: string[] | undefined;
    },
  ): Course {
    const now = this.now();
    const course: Course = {
      id: newId(),
      orgId,
      title: input.name,
      description: input.description?.trim() ?? '',
      thumbnailPath: null,
      coverUrl: input.thumbnailUrl ?? null,
      priceVnd: 0,
      status: 'draft',
      publishedAt: null,
      deletedAt: null,
      tagIds: this.checkedTags(orgId, input.tagIds ?? []),
      instructorId: null,
      unlock: { ...DEFAULT_UNLOCK_SETTINGS },
      createdAt: now,
      updatedAt: now,
    };
    this.store.courses.set(course.id, course);
    return course;
  }

  update(
    course: Course,
    input: {
      name?: string | undefined;
      description?: string | null | undefined;
      thumbnailUrl?: string | null | undefined;
    },
  ): Course {
    if (input.name !== undefined) course.title = input.name;
    if (input.description !== undefined) course.description = input.description?.trim() ?? '';
    if (input.thumbnailUrl !== undefined) {
      course.coverUrl = input.thumbnailUrl;
      if (input.thumbnailUrl === null) course.thumbnailPath = null;
    }
    this.touch(course);
    return course;
  }

  setStatus(course: Course, status: CourseStatus): Course {
    if (course.status !== status) {
      course.status = status;
      if (status === 'published') course.publishedAt = this.now();
      this.touch(course);
    }
    return course;
  }

  /** Removed courses stay as records, so that old grants can tell the course is gone. */
  remove(course: Course): void {
    if (course.status !== 'draft') throw unprocessable(AUTHORING_MESSAGES.onlyDraftDeleted);
    course.deletedAt = this.now();
    this.touch(course);
  }

  replaceTags(course: Course, tagIds: readonly string[]): Tag[] {
    course.tagIds = this.checkedTags(course.orgId, tagIds);
    this.touch(course);
    return course.tagIds.map((id) => this.store.tags.find((t) => t.id === id)!);
  }

  // Chapters.

  chapters(course: Course): Chapter[] {
    return this.store.chaptersOf(course.id);
  }

  createChapter(
    orgId: string,
    input: {
      courseId: string;
      name: string;
      description?: string | undefined;
      priceVnd: number;
      tagIds: string[];
    },
  ): Chapter {
    const course = this.course(orgId, input.courseId);
    const chapter: Chapter = {
      id: newId(),
      courseId: course.id,
      title: input.name,
      description: input.description ? input.description : null,
      position: nextPosition(this.chapters(course)),
      priceVnd: input.priceVnd,
      startOpen: null,
      tagIds: this.checkedTags(orgId, input.tagIds),
    };
    this.store.chapters.set(chapter.id, chapter);
    this.touch(course);
    return chapter;
  }

  updateChapter(
    chapter: Chapter,
    input: {
      name?: string | undefined;
      description?: string | null | undefined;
      priceVnd?: number | undefined;
      tagIds?: string[] | undefined;
    },
  ): Chapter {
    const course = this.courseOf(chapter);
    if (input.name !== undefined) chapter.title = input.name;
    if (input.description !== undefined) chapter.description = input.description || null;
    if (input.priceVnd !== undefined) chapter.priceVnd = input.priceVnd;
    if (input.tagIds !== undefined) chapter.tagIds = this.checkedTags(course.orgId, input.tagIds);
    this.touch(course);
    return chapter;
  }

  removeChapter(chapter: Chapter): void {
    const course = this.courseOf(chapter);
    if (course.status !== 'draft') throw unprocessable(AUTHORING_MESSAGES.publishedContent);
    for (const lecture of this.store.lecturesOf(chapter.id)) this.dropLecture(lecture);
    this.store.chapters.delete(chapter.id);
    renumber(this.chapters(course));
    this.touch(course);
  }

  orderChapters(course: Course, orderedIds: readonly string[]): void {
    renumber(reordered(this.chapters(course), (c) => c.id, orderedIds));
    this.touch(course);
  }

  // Lectures.

  library(orgId: string, title: string | undefined, limit: number): Lecture[] {
    const needle = nameSlug(title ?? '');
    return this.list(orgId, {}, Number.MAX_SAFE_INTEGER)
      .flatMap((course) => this.store.courseLectures(course.id))
      .filter((l) => needle === '' || nameSlug(l.title).includes(needle))
      .slice(0, limit);
  }

  lectures(chapter: Chapter): Lecture[] {
    return this.store.lecturesOf(chapter.id);
  }

  createLecture(
    orgId: string,
    input: {
      chapterId: string;
      title: string;
      description?: string | undefined;
      tagIds?: string[] | undefined;
    },
  ): Lecture {
    const chapter = this.chapter(orgId, input.chapterId);
    const now = this.now();
    const lecture: Lecture = {
      id: newId(),
      chapterId: chapter.id,
      courseId: chapter.courseId,
      title: input.title,
      description: input.description?.trim() || null,
      position: nextPosition(this.lectures(chapter)),
      priceVnd: 0,
      gate: null,
      tagIds: this.checkedTags(orgId, input.tagIds ?? []),
      updatedAt: now,
    };
    this.store.lectures.set(lecture.id, lecture);
    this.touch(this.courseOf(chapter));
    return lecture;
  }

  updateLecture(
    lecture: Lecture,
    input: {
      title?: string | undefined;
      description?: string | null | undefined;
      priceVnd?: number | undefined;
    },
  ): Lecture {
    if (input.title !== undefined) lecture.title = input.title;
    if (input.description !== undefined) lecture.description = input.description || null;
    if (input.priceVnd !== undefined) lecture.priceVnd = input.priceVnd;
    lecture.updatedAt = this.now();
    return lecture;
  }

  replaceLectureTags(lecture: Lecture, tagIds: readonly string[]): void {
    lecture.tagIds = this.checkedTags(this.courseOf(lecture).orgId, tagIds);
    lecture.updatedAt = this.now();
  }

  removeLecture(lecture: Lecture): void {
    const course = this.courseOf(lecture);
    if (course.status !== 'draft') throw unprocessable(AUTHORING_MESSAGES.publishedContent);
    this.dropLecture(lecture);
    renumber(this.store.lecturesOf(lecture.chapterId));
    this.touch(course);
  }

  private dropLecture(lecture: Lecture): void {
    for (const item of this.store.itemsOf(lecture.id)) this.store.items.delete(item.id);
    this.store.lectures.delete(lecture.id);
  }

  orderLectures(chapter: Chapter, orderedIds: readonly string[]): void {
    renumber(reordered(this.lectures(chapter), (l) => l.id, orderedIds));
    this.touch(this.courseOf(chapter));
  }

  // Items.

  items(lecture: Lecture): LectureItem[] {
    return this.store.itemsOf(lecture.id).sort(byPosition);
  }

  addMediaItem(lecture: Lecture, itemType: Exclude<ItemType, 'quiz'>, mediaId: string) {
    const orgId = this.courseOf(lecture).orgId;
    const entry = libraryOf(this.ctx.db, this.now()).entries.get(mediaId);
    if (!entry || entry.orgId !== orgId) throw notFound(AUTHORING_MESSAGES.mediaNotFound);
    if (entry.type !== (itemType === 'video' ? 'video' : 'pdf')) {
      throw badRequest(AUTHORING_MESSAGES.mediaKindMismatch);
    }
    // A fresh upload is attached while it is still being processed; a failed one never plays.
    if (entry.status === 'failed') throw unprocessable(AUTHORING_MESSAGES.mediaFailed);
    return this.addItem(lecture, { itemType, mediaId, quizId: null });
  }

  /** `testId` is a test of the organization; learners sit it as the lecture's quiz. */
  addQuizItem(lecture: Lecture, testId: string) {
    const orgId = this.courseOf(lecture).orgId;
    const { exams } = this.ctx.db;
    const test = exams.tests.get(testId);
    if (!test || test.orgId !== orgId) throw notFound(AUTHORING_MESSAGES.testNotFound);
    let quiz = [...this.store.quizzes.values()].find(
      (q) => q.orgId === orgId && exams.schedules.get(q.scheduleId)?.testId === test.id,
    );
    if (!quiz) {
      const now = this.now();
      const scheduleId = newId();
      exams.schedules.set(scheduleId, {
        id: scheduleId,
        orgId,
        testId: test.id,
        type: 'in_course',
        startAt: null,
        endAt: null,
        durationMin: null,
        attemptLimit: 3,
        passScore: 5,
        shuffleQuestions: false,
        isPublic: false,
        classId: null,
        courseId: lecture.courseId,
        studentId: null,
        assignedUserIds: [],
        reminderLeadMinutes: [],
        createdAt: now,
      });
      quiz = {
        id: newId(),
        orgId,
        title: test.name,
        questionCount: test.questions.length,
        durationMin: null,
        scheduleId,
        autoApproveLimit: 3,
        attemptsAllowed: 3,
      };
      this.store.quizzes.set(quiz.id, quiz);
    }
    return this.addItem(lecture, { itemType: 'quiz', mediaId: null, quizId: quiz.id });
  }

  private addItem(
    lecture: Lecture,
    what: { itemType: ItemType; mediaId: string | null; quizId: string | null },
  ): LectureItem {
    const item = this.store.addItem({
      id: this.store.newItemId(),
      lectureId: lecture.id,
      ...what,
      title: null,
      position: nextPosition(this.items(lecture)),
      isRequired: true,
      isGate: false,
      videoPct: null,
      documentRule: null,
      minScore: null,
    });
    lecture.updatedAt = this.now();
    return item;
  }

  renameItem(item: LectureItem, title: string | null): void {
    item.title = title ? title : null;
  }

  removeItem(lecture: Lecture, item: LectureItem): void {
    this.store.items.delete(item.id);
    renumber(this.items(lecture));
    lecture.updatedAt = this.now();
  }

  orderItems(lecture: Lecture, orderedIds: readonly number[]): void {
    renumber(reordered(this.items(lecture), (i) => i.id, orderedIds));
    lecture.updatedAt = this.now();
  }
}
