// Learner-side records as the service sends them (only the fields the screens read).

export interface ProgressCounts {
  percent: number;
  completedLectures: number;
  totalLectures: number;
}

export interface CourseProgressSummary extends ProgressCounts {
  courseId: string;
}

export type ItemKind = 'video' | 'document' | 'quiz';

export type LockRequirement =
  | { kind: 'watch'; met: boolean; target: number; current: number }
  | { kind: 'open'; met: boolean }
  | { kind: 'last_page'; met: boolean }
  | { kind: 'pass'; met: boolean; minScore: number; score: number | null }
  | { kind: 'attempts'; met: boolean; used: number; allowed: number }
  | { kind: 'teacher'; met: boolean };

export type LockReason =
  | { kind: 'previous_lecture'; lectureId: string; lectureTitle: string }
  | {
      kind: 'item';
      lectureId: string;
      itemId: string;
      itemTitle: string;
      requirement: LockRequirement | null;
    };

export interface ItemLock {
  open: boolean;
  done: boolean;
  state?: string | null;
  reason: LockReason | null;
  requirements?: LockRequirement[];
  attempts?: { allowed: number | null } | null;
}

export interface CurriculumItem {
  id: string | null;
  itemType: ItemKind;
  title?: string | null;
  durationSec?: number | null;
  pages?: number | null;
  questionCount?: number | null;
  durationMin?: number | null;
  lock?: ItemLock | null;
}

export interface CurriculumLecture {
  id: string;
  title: string;
  completed: boolean;
  progressPercent: number;
  itemCount: number;
  locked: boolean;
  lockReason: LockReason | null;
  items?: CurriculumItem[];
}

export interface CurriculumChapter {
  id: string;
  name: string;
  description?: string | null;
  progress: ProgressCounts;
  lectures: CurriculumLecture[];
}

export interface LearnerCurriculum {
  course: {
    name: string;
    description?: string | null;
    thumbnailUrl?: string | null;
    termStart?: string | null;
    termEnd?: string | null;
    progress: ProgressCounts;
  };
  chapters: CurriculumChapter[];
}

export interface LectureItem {
  id: string;
  itemType: ItemKind;
  title?: string | null;
  quizTitle?: string | null;
  mediaId?: string | null;
  mediaTitle?: string | null;
  mediaFileName?: string | null;
  mediaThumbnailUrl?: string | null;
  mediaDurationSec?: number | null;
  mediaPages?: number | null;
  positionSec?: number | null;
  videoCompleted?: boolean;
  lock?: ItemLock | null;
}

export interface LearnerLecture {
  enrollment?: { id: string | null } | null;
  course: { name: string };
  chapter: { id: string; name: string };
  lecture: {
    title: string;
    description?: string | null;
    progressPercent: number;
    completed: boolean;
  };
  items: LectureItem[];
}

export interface CatalogItem {
  itemType: 'video' | 'document' | 'test';
  title?: string | null;
  media?: { durationSec?: number | null; pages?: number | null } | null;
  exam?: { questionCount?: number | null; durationMin?: number | null } | null;
}

export interface CatalogCourse {
  id: string;
  title: string;
  description?: string | null;
  thumbnailUrl?: string | null;
  priceVnd: number;
  chapterCount: number;
  lectureCount: number;
  publishedAt?: string | null;
  tagIds?: string[];
  instructor?: { fullName: string; avatarUrl?: string | null; workplace?: string | null } | null;
}

export interface CatalogLecture {
  id: string;
  title: string;
  priceVnd?: number | null;
  items: CatalogItem[];
}

export interface CatalogChapter {
  id: string;
  title: string;
  priceVnd?: number | null;
  lectures: CatalogLecture[];
}

export interface CatalogCourseDetail extends CatalogCourse {
  curriculum: CatalogChapter[];
}

export interface CatalogTag {
  id: string;
  name: string;
  color?: string | null;
}
