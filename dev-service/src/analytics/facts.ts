// What the statistics and reports count, read from the store as flat facts: one content view or
// completion, one attempt. Each fact carries the course tree it belongs to, so grouping and
// filtering never have to walk the store again.
import type { Database } from '../store/database.js';
import type { ExamAttempt } from '../exams/types.js';

/** The organization whose data is counted; null counts every organization (platform space). */
export type OrgScope = string | null;

export interface Place {
  orgId: string | null;
  courseId: string | null;
  chapterId: string | null;
  lectureId: string | null;
}

export interface ConsumptionFact extends Place {
  kind: 'view' | 'completion';
  /** De-duplication key: one viewing session of one learner counts once. */
  viewing: string;
  at: number;
  source: 'video' | 'pdf';
}

export interface AttemptFact extends Place {
  attempt: ExamAttempt;
  scheduleId: string;
  scheduleType: 'centralized' | 'in_course';
  testId: string;
  tagIds: string[];
}

const NOWHERE: Place = { orgId: null, courseId: null, chapterId: null, lectureId: null };

export const inScope = (scope: OrgScope, orgId: string | null) => scope === null || orgId === scope;

export class Facts {
  constructor(private readonly db: Database) {}

  placeOfLecture(lectureId: string | null | undefined): Place {
    const { learning } = this.db;
    const lecture = lectureId ? learning.lectures.get(lectureId) : undefined;
    if (!lecture) return NOWHERE;
    const course = learning.courses.get(lecture.courseId);
    return {
      orgId: course?.orgId ?? null,
      courseId: lecture.courseId,
      chapterId: lecture.chapterId,
      lectureId: lecture.id,
    };
  }

  private lectureOfMedia(mediaId: string | null): string | null {
    if (!mediaId) return null;
    for (const item of this.db.learning.items.values()) {
      if (item.mediaId === mediaId) return item.lectureId;
    }
    return null;
  }

  /** Video views and completions from the reported events, and PDF opens from document progress. */
  consumption(scope: OrgScope): ConsumptionFact[] {
    const { learning } = this.db;
    const facts: ConsumptionFact[] = [];
    for (const event of learning.contentEvents) {
      if (event.eventType === 'app_opened') continue;
      const place = this.placeOfLecture(event.lectureId ?? this.lectureOfMedia(event.mediaId));
      const orgId = event.orgId ?? place.orgId;
      if (!inScope(scope, orgId)) continue;
      facts.push({
        ...place,
        orgId,
        kind: event.eventType === 'video_view' ? 'view' : 'completion',
        viewing: `${event.userId}:${event.sessionId}:${event.mediaId ?? ''}`,
        at: event.at,
        source: 'video',
      });
    }
    for (const [key, progress] of learning.documentProgress) {
      if (progress.openedAt === null) continue;
      const item = learning.items.get(progress.itemId);
      const place = this.placeOfLecture(item?.lectureId);
      if (!inScope(scope, place.orgId)) continue;
      facts.push({
        ...place,
        kind: 'view',
        viewing: `pdf:${key}`,
        at: progress.openedAt,
        source: 'pdf',
      });
    }
    return facts;
  }

  /** The lecture an in-course schedule's quiz sits in, by the attempt's window or the lecture item. */
  private quizLecture(attempt: ExamAttempt): string | null {
    const { learning } = this.db;
    if (attempt.quizRequestId) {
      const request = learning.quizRequests.find((r) => r.id === attempt.quizRequestId);
      if (request) return request.lectureId;
    }
    for (const quiz of learning.quizzes.values()) {
      if (quiz.scheduleId !== attempt.scheduleId) continue;
      for (const item of learning.items.values())
        if (item.quizId === quiz.id) return item.lectureId;
    }
    return null;
  }

  attempts(scope: OrgScope): AttemptFact[] {
    const { exams } = this.db;
    const facts: AttemptFact[] = [];
    for (const attempt of exams.attempts.values()) {
      const schedule = exams.schedules.get(attempt.scheduleId);
      if (!schedule || !inScope(scope, schedule.orgId)) continue;
      let place: Place =
        schedule.type === 'in_course' ? this.placeOfLecture(this.quizLecture(attempt)) : NOWHERE;
      if (!place.courseId && schedule.courseId) {
        place = { ...NOWHERE, courseId: schedule.courseId };
      }
      const tagIds = new Set<string>();
      for (const id of attempt.questionIds) {
        for (const tag of exams.questions.get(id)?.tagIds ?? []) tagIds.add(tag);
      }
      facts.push({
        ...place,
        orgId: schedule.orgId,
        attempt,
        scheduleId: schedule.id,
        scheduleType: schedule.type,
        testId: schedule.testId,
        tagIds: [...tagIds],
      });
    }
    return facts;
  }
}

export const isFinished = (attempt: ExamAttempt) => attempt.status !== 'in_progress';
