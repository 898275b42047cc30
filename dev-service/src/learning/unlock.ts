import type { LearningStore } from '../store/learning.js';
import type {
  Chapter,
  CourseUnlockSettings,
  Lecture,
  LectureItem,
} from '../store/learning-types.js';
import type { CourseAccess } from './access.js';

export type Requirement =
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
      requirement: Requirement | null;
    };

export type OpenVia =
  'chapter_start' | 'first' | 'free' | 'gate' | 'manual' | 'outside_grant' | 'started';

export type ItemState = 'done' | 'done_by_teacher' | 'exhausted' | 'open' | 'locked';

export interface ItemStatus {
  item: LectureItem;
  displayName: string;
  requirements: Requirement[];
  done: boolean;
  open: boolean;
  state: ItemState;
  reason: LockReason | null;
  /** Quiz only. */
  attempts: { used: number; allowed: number } | null;
  /** Quiz attempts are used up and the learner has not passed. */
  exhausted: boolean;
}

export interface LectureStatus {
  lecture: Lecture;
  chapter: Chapter;
  accessible: boolean;
  unlocked: boolean;
  /** Why it is open; null while closed. */
  via: OpenVia | null;
  reason: LockReason | null;
  items: ItemStatus[];
  /** Every required item is done. */
  complete: boolean;
  progressPercent: number;
  /** Items that still keep the next lecture closed. */
  blockers: ItemStatus[];
}

export interface ProgressCounts {
  percent: number;
  completedLectures: number;
  totalLectures: number;
}

export interface CourseEvaluation {
  lectures: LectureStatus[];
  lecture(id: string): LectureStatus | undefined;
  item(id: number): { lecture: LectureStatus; item: ItemStatus } | undefined;
  progress: ProgressCounts;
  chapterProgress(chapterId: string): ProgressCounts;
}

const percentOf = (part: number, whole: number) =>
  whole === 0 ? 0 : Math.round((part / whole) * 100);

export function itemDisplayName(store: LearningStore, item: LectureItem): string {
  if (item.title) return item.title;
  if (item.itemType === 'quiz') {
    return (item.quizId && store.quizzes.get(item.quizId)?.title) || 'Bài kiểm tra';
  }
  const media = item.mediaId ? store.media.get(item.mediaId) : undefined;
  return media?.title || media?.fileName || (item.itemType === 'video' ? 'Video' : 'Slide PDF');
}

/** Best or last graded score of a learner on a quiz, by the course's policy. */
export function quizScore(
  store: LearningStore,
  userId: string,
  quizId: string,
  policy: CourseUnlockSettings['scorePolicy'],
): { score: number | null; used: number } {
  const attempts = store.attemptsOf(userId, quizId);
  if (attempts.length === 0) return { score: null, used: 0 };
  const score =
    policy === 'best'
      ? Math.max(...attempts.map((a) => a.score))
      : attempts[attempts.length - 1]!.score;
  return { score, used: attempts.length };
}

/** What an item's rules say for one learner, and whether a teacher counted it as done. */
type ItemEvaluation = Pick<ItemStatus, 'requirements' | 'done' | 'attempts' | 'exhausted'> & {
  byTeacher: boolean;
};

function requirementsOf(
  store: LearningStore,
  settings: CourseUnlockSettings,
  userId: string,
  item: LectureItem,
): ItemEvaluation {
  const evaluated = ruleRequirements(store, settings, userId, item);
  if (evaluated.byTeacher || !store.itemOverrideOf(userId, item.id)) return evaluated;
  // A teacher counted it as done: it counts for progress and for the rules alike.
  return {
    ...evaluated,
    requirements: [...evaluated.requirements, { kind: 'teacher', met: true }],
    done: true,
    exhausted: false,
    byTeacher: true,
  };
}

function ruleRequirements(
  store: LearningStore,
  settings: CourseUnlockSettings,
  userId: string,
  item: LectureItem,
): ItemEvaluation {
  switch (item.itemType) {
    case 'video': {
      const media = item.mediaId ? store.media.get(item.mediaId) : undefined;
      const duration = media?.durationSec ?? 0;
      const watched = item.mediaId
        ? (store.videoProgressOf(userId, item.mediaId)?.watchedSec ?? 0)
        : 0;
      const current = duration > 0 ? Math.floor((Math.min(watched, duration) / duration) * 100) : 0;
      const target = item.videoPct ?? settings.completionVideoPct;
      const met = current >= target;
      return {
        requirements: [{ kind: 'watch', met, target, current }],
        done: met,
        attempts: null,
        exhausted: false,
        byTeacher: false,
      };
    }
    case 'document': {
      const rule = item.documentRule ?? settings.documentRule;
      const progress = store.documentProgressOf(userId, item.id);
      const met = rule === 'opened' ? !!progress?.openedAt : !!progress?.lastPageAt;
      return {
        requirements: [{ kind: rule === 'opened' ? 'open' : 'last_page', met }],
        done: met,
        attempts: null,
        exhausted: false,
        byTeacher: false,
      };
    }
    case 'quiz': {
      const quiz = item.quizId ? store.quizzes.get(item.quizId) : undefined;
      const minScore = item.minScore ?? settings.quizMinScore;
      const { score, used } = quiz
        ? quizScore(store, userId, quiz.id, settings.scorePolicy)
        : { score: null, used: 0 };
      const allowed = quiz?.attemptsAllowed ?? 0;
      const passed = score !== null && score >= minScore;
      const byTeacher = store
        .requestsOf(userId, item.lectureId)
        .some((r) => r.resolution === 'marked_passed');
      const requirements: Requirement[] = [
        { kind: 'pass', met: passed, minScore, score },
        { kind: 'attempts', met: passed || used < allowed, used, allowed },
      ];
      if (byTeacher) requirements.push({ kind: 'teacher', met: true });
      const done = passed || byTeacher;
      return {
        requirements,
        done,
        attempts: { used, allowed },
        exhausted: !done && used >= allowed,
        byTeacher,
      };
    }
  }
}

/** The requirement a lock reason names: what the learner must do next. */
function pendingRequirement(status: ItemStatus): Requirement | null {
  if (status.exhausted) return status.requirements.find((r) => r.kind === 'attempts') ?? null;
  return status.requirements.find((r) => !r.met) ?? null;
}

function itemReason(lecture: Lecture, status: ItemStatus): LockReason {
  return {
    kind: 'item',
    lectureId: lecture.id,
    itemId: String(status.item.id),
    itemTitle: status.displayName,
    requirement: pendingRequirement(status),
  };
}

/**
 * Evaluates a course's unlock rules for one learner: which lectures and
 * items are open, why the others are not, and what is done.
 *
 * Sequential courses open the first lecture, then each lecture once the
 * previous one passes its gate (all required items done, or only its
 * unlocking quiz when completion is not required); a chapter may open its
 * first lecture on its own. Inside an open lecture, items follow one another
 * unless the lecture lets them be taken in any order. A lecture the learner
 * has already opened stays open, so a stricter rule never takes away
 * content that is under way.
 */
export function evaluateCourse(
  store: LearningStore,
  access: CourseAccess,
  userId: string,
): CourseEvaluation {
  const settings = access.course.unlock;
  const free = settings.progressionMode === 'free';
  const statuses: LectureStatus[] = [];
  const chapters = store.chaptersOf(access.course.id);

  for (const chapter of chapters) {
    store.lecturesOf(chapter.id).forEach((lecture, indexInChapter) => {
      const previous = statuses[statuses.length - 1];
      const gate = lecture.gate;
      const accessible =
        access.wholeCourse ||
        access.chapterIds.has(chapter.id) ||
        access.lectureIds.has(lecture.id);

      let via: OpenVia | null = null;
      let reason: LockReason | null = null;
      if (!accessible) {
        via = null;
      } else if (free) {
        via = 'free';
      } else if (previous === undefined) {
        via = 'first';
      } else if (!previous.accessible) {
        via = 'outside_grant';
      } else if (store.lectureUnlockOf(userId, lecture.id) !== undefined) {
        via = 'manual';
      } else if (store.lectureProgressOf(userId, lecture.id) !== undefined) {
        via = 'started';
      } else if (
        indexInChapter === 0 &&
        (chapter.startOpen ?? settings.chapterMode === 'independent')
      ) {
        via = 'chapter_start';
      } else if (previous.unlocked && previous.blockers.length === 0) {
        via = 'gate';
      } else if (previous.unlocked) {
        reason = itemReason(previous.lecture, previous.blockers[0]!);
      } else {
        reason = {
          kind: 'previous_lecture',
          lectureId: previous.lecture.id,
          lectureTitle: previous.lecture.title,
        };
      }

      const unlocked = via !== null;
      const sequentialItems =
        !free && (gate?.itemProgression ?? settings.itemProgression) === 'sequential';
      const items: ItemStatus[] = [];
      let firstUndone: ItemStatus | undefined;
      for (const item of store.itemsOf(lecture.id)) {
        const evaluated = requirementsOf(store, settings, userId, item);
        const status: ItemStatus = {
          item,
          displayName: itemDisplayName(store, item),
          requirements: evaluated.requirements,
          done: evaluated.done,
          attempts: evaluated.attempts,
          exhausted: evaluated.exhausted,
          open: unlocked,
          state: 'open',
          reason: unlocked ? null : reason,
        };
        if (unlocked && sequentialItems && firstUndone) {
          status.open = false;
          status.reason = itemReason(lecture, firstUndone);
        }
        status.state = evaluated.byTeacher
          ? 'done_by_teacher'
          : evaluated.done
            ? 'done'
            : evaluated.exhausted
              ? 'exhausted'
              : status.open
                ? 'open'
                : 'locked';
        if (item.isRequired && !status.done && !firstUndone) firstUndone = status;
        items.push(status);
      }

      const required = items.filter((s) => s.item.isRequired);
      const complete = accessible && required.every((s) => s.done);
      const openNext = (gate?.onAttemptsExhausted ?? settings.onAttemptsExhausted) === 'open_next';
      const waitingOn =
        (gate?.requireCompletion ?? settings.requireCompletion)
          ? required
          : items.filter((s) => s.item.itemType === 'quiz' && s.item.isGate);
      const blockers = gate?.gateOff
        ? []
        : waitingOn.filter((s) => !s.done && !(openNext && s.exhausted));
      const reported = store.lectureProgressOf(userId, lecture.id)?.reportedPercent ?? 0;
      const counted = percentOf(required.filter((s) => s.done).length, required.length);
      statuses.push({
        lecture,
        chapter,
        accessible,
        unlocked,
        via,
        reason,
        items,
        complete,
        progressPercent: complete ? 100 : Math.min(99, Math.max(reported, counted)),
        blockers,
      });
    });
  }

  const counts = (list: LectureStatus[]): ProgressCounts => {
    const completedLectures = list.filter((l) => l.complete).length;
    return {
      percent: percentOf(completedLectures, list.length),
      completedLectures,
      totalLectures: list.length,
    };
  };
  const byLecture = new Map(statuses.map((s) => [s.lecture.id, s]));
  const byItem = new Map(
    statuses.flatMap((lecture) => lecture.items.map((item) => [item.item.id, { lecture, item }])),
  );
  return {
    lectures: statuses,
    lecture: (id) => byLecture.get(id),
    item: (id) => byItem.get(id),
    progress: counts(statuses),
    chapterProgress: (chapterId) => counts(statuses.filter((s) => s.chapter.id === chapterId)),
  };
}
