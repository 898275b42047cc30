/** Courses, their content, grants to learners and what learners did with them. */

export type CourseStatus = 'draft' | 'published';

export interface Tag {
  id: string;
  name: string;
  color: string | null;
  /** Set once at creation; unique within the organization. */
  slug?: string;
  /** The organization whose dictionary holds the tag. */
  orgId?: string;
}

export type ProgressionMode = 'sequential' | 'free';
export type ChapterMode = 'chain' | 'independent';
export type ItemProgression = 'sequential' | 'free';
export type DocumentRule = 'opened' | 'last_page';
export type ScorePolicy = 'best' | 'last';
export type AttemptsExhaustedPolicy = 'stay_locked' | 'open_next';

export interface CourseUnlockSettings {
  progressionMode: ProgressionMode;
  chapterMode: ChapterMode;
  itemProgression: ItemProgression;
  requireCompletion: boolean;
  /** 1–100. */
  completionVideoPct: number;
  documentRule: DocumentRule;
  /** 0–10. */
  quizMinScore: number;
  scorePolicy: ScorePolicy;
  onAttemptsExhausted: AttemptsExhaustedPolicy;
}

export const DEFAULT_UNLOCK_SETTINGS: CourseUnlockSettings = {
  progressionMode: 'sequential',
  chapterMode: 'chain',
  itemProgression: 'sequential',
  requireCompletion: true,
  completionVideoPct: 80,
  documentRule: 'opened',
  quizMinScore: 5,
  scorePolicy: 'best',
  onAttemptsExhausted: 'stay_locked',
};

/** Per-lecture override of when the next lecture opens; null fields inherit. */
export interface LectureGate {
  gateOff: boolean;
  requireCompletion: boolean | null;
  itemProgression: ItemProgression | null;
  onAttemptsExhausted: AttemptsExhaustedPolicy | null;
}

export interface Course {
  id: string;
  orgId: string;
  title: string;
  description: string;
  /** Path on the media CDN, or null. */
  thumbnailPath: string | null;
  priceVnd: number;
  status: CourseStatus;
  publishedAt: number | null;
  /** Removed courses stay so that old grants can say the course is gone. */
  deletedAt: number | null;
  tagIds: string[];
  instructorId: string | null;
  unlock: CourseUnlockSettings;
  createdAt: number;
  /** Last change by staff; absent: never changed since creation. */
  updatedAt?: number;
  /** Cover chosen by staff (an address as the upload answered it); absent: the CDN thumbnail. */
  coverUrl?: string | null;
}

export interface Chapter {
  id: string;
  courseId: string;
  title: string;
  description: string | null;
  position: number;
  priceVnd: number | null;
  /** Override of whether the chapter's first lecture opens without the previous chapter. */
  startOpen: boolean | null;
  tagIds?: string[];
}

export interface Lecture {
  id: string;
  chapterId: string;
  courseId: string;
  title: string;
  description: string | null;
  position: number;
  priceVnd: number | null;
  gate: LectureGate | null;
  tagIds?: string[];
  updatedAt?: number;
}

export type ItemType = 'video' | 'document' | 'quiz';

export interface LectureItem {
  /** Integers, as the authoring side numbers items. */
  id: number;
  lectureId: string;
  itemType: ItemType;
  title: string | null;
  position: number;
  mediaId: string | null;
  quizId: string | null;
  isRequired: boolean;
  /** Quiz only: the quiz the next lecture waits for. */
  isGate: boolean;
  videoPct: number | null;
  documentRule: DocumentRule | null;
  minScore: number | null;
}

export type MediaType = 'video' | 'document' | 'image';

export interface MediaAsset {
  id: string;
  orgId: string;
  type: MediaType;
  title: string;
  fileName: string;
  mimeType: string;
  sizeBytes: number;
  durationSec: number | null;
  pages: number | null;
  /** Where the file (or the HLS playlist) lies on the media CDN. */
  cdnPath: string;
  thumbnailPath: string | null;
  /** Videos kept by the outside video service play in its embeddable player. */
  embedPath: string | null;
}

/** A test attached to lectures as an in-course quiz; its questions belong to the exam engine. */
export interface Quiz {
  id: string;
  orgId: string;
  title: string;
  questionCount: number;
  /** Null: unlimited. */
  durationMin: number | null;
  /** The exam schedule that carries quiz attempts. */
  scheduleId: string;
  /** Attempts opened without a teacher. */
  autoApproveLimit: number;
  /** Attempts a learner may sit before asking for more. */
  attemptsAllowed: number;
}

export type EnrollmentResource = 'course' | 'chapter' | 'lecture';
export type EnrollmentStatus = 'active' | 'revoked';

export interface Enrollment {
  id: string;
  userId: string;
  orgId: string;
  courseId: string;
  resourceType: EnrollmentResource;
  /** The course, chapter or lecture id. */
  resourceId: string;
  /** How it came about: the learner enrolled, or staff granted it. */
  type: 'self' | 'granted';
  status: EnrollmentStatus;
  /** Calendar dates `YYYY-MM-DD`, inclusive; null is unbounded. */
  termStart: string | null;
  termEnd: string | null;
  createdAt: number;
}

export interface LectureProgress {
  userId: string;
  lectureId: string;
  openedAt: number;
  /** What the client last reported; the rules decide completion themselves. */
  reportedPercent: number;
  reportedCompleted: boolean;
  updatedAt: number;
}

export interface VideoProgress {
  userId: string;
  mediaId: string;
  positionSec: number;
  /** Seconds actually watched, summed over reports and capped at the duration. */
  watchedSec: number;
  /** Once reached, 80 % stays reached. */
  completedAt: number | null;
  updatedAt: number;
}

export interface DocumentProgress {
  userId: string;
  itemId: number;
  openedAt: number | null;
  lastPageAt: number | null;
}

export type QuizRequestStatus = 'window_open' | 'awaiting_owner' | 'denied' | 'used' | 'expired';

/** A learner's request for a quiz attempt, opened automatically or by a teacher. */
export interface QuizAttemptRequest {
  id: string;
  userId: string;
  lectureId: string;
  quizId: string;
  attemptNo: number;
  status: QuizRequestStatus;
  note: string | null;
  resolverNote: string | null;
  resolution: 'extra_attempt' | 'marked_passed' | 'unlocked_next' | 'denied' | null;
  createdAt: number;
  windowEnd: number | null;
  /** When a teacher decided; a refusal starts the cool-down. */
  resolvedAt: number | null;
}

/** A graded quiz attempt; the exam engine writes these. */
export interface QuizAttempt {
  id: string;
  userId: string;
  quizId: string;
  lectureId: string;
  /** 0–10. */
  score: number;
  submittedAt: number;
}

export type ContentEventType = 'app_opened' | 'video_view' | 'video_completed';

export interface ContentEvent {
  userId: string;
  orgId: string | null;
  eventType: ContentEventType;
  sessionId: string;
  mediaId: string | null;
  lectureId: string | null;
  at: number;
}

/** A teacher's help for one learner: a lecture opened, or an item counted as done, with why. */
export interface TeacherOverride {
  userId: string;
  enrollmentId: string;
  /** The lecture id, or the item id as text. */
  targetId: string;
  reason: string;
  byUserId: string;
  at: number;
}
