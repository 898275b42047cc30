// Unlock rules as staff edit them: the course settings, chapter and lecture gates and item rules.
// What a change would do is measured with the evaluator that decides learners' locks, run over
// every learner who may study the course today, so the preview and the learner side never differ.
import type { OrgMembership } from '../auth/identity.js';
import type { ServiceContext } from '../context.js';
import { badRequest } from '../http/errors.js';
import { courseAccess, type CourseAccess } from '../learning/access.js';
import { vietnamDate } from '../learning/dates.js';
import { evaluateCourse, itemDisplayName } from '../learning/unlock.js';
import type {
  Chapter,
  Course,
  CourseUnlockSettings,
  Lecture,
  LectureGate,
  LectureItem,
} from '../store/learning-types.js';

export const UNLOCK_MESSAGES = {
  gateNotQuiz: 'Only a quiz can unlock the next lecture',
  ruleNotForType: 'This rule does not apply to this item type',
} as const;

export interface ItemRuleInput {
  isRequired: boolean;
  isGate?: boolean | undefined;
  videoPct: number | null;
  documentRule: 'opened' | 'last_page' | null;
  minScore: number | null;
}

export class UnlockRules {
  constructor(private readonly ctx: ServiceContext) {}

  private get store() {
    return this.ctx.db.learning;
  }

  itemRule(item: LectureItem) {
    return {
      id: item.id,
      itemType: item.itemType,
      title: itemDisplayName(this.store, item),
      isRequired: item.isRequired,
      isGate: item.isGate,
      rule: { videoPct: item.videoPct, documentRule: item.documentRule, minScore: item.minScore },
    };
  }

  lectureRules(lecture: Lecture) {
    return {
      id: lecture.id,
      gate: lecture.gate ? { ...lecture.gate } : null,
      items: this.store.itemsOf(lecture.id).map((i) => this.itemRule(i)),
    };
  }

  config(course: Course) {
    return {
      settings: { ...course.unlock },
      chapters: this.store.chaptersOf(course.id).map((c) => ({ id: c.id, startOpen: c.startOpen })),
      lectures: this.store.courseLectures(course.id).map((l) => this.lectureRules(l)),
    };
  }

  lectureView(course: Course, lecture: Lecture) {
    const lectures = this.store.courseLectures(course.id);
    return {
      lecture: this.lectureRules(lecture),
      settings: { ...course.unlock },
      last: lectures[lectures.length - 1]?.id === lecture.id,
    };
  }

  /** Learners who may study the course today, each with what they may open. */
  private accesses(org: OrgMembership, course: Course): CourseAccess[] {
    const today = vietnamDate(this.ctx.clock.now());
    const learners = new Set(
      this.store.enrollments.filter((e) => e.courseId === course.id).map((e) => e.userId),
    );
    const found: CourseAccess[] = [];
    for (const userId of learners) {
      try {
        found.push(courseAccess(this.store, org, userId, course.id, today));
      } catch {
        // Not open to this learner today (expired, revoked, not started, unpublished).
      }
    }
    return found;
  }

  /** How many items would open or close for the course's current learners. */
  preview(org: OrgMembership, course: Course, proposed: CourseUnlockSettings) {
    let studentsAffected = 0;
    let newlyOpened = 0;
    let newlyLocked = 0;
    const accesses = this.accesses(org, course);
    for (const access of accesses) {
      const userId = access.enrollment.userId;
      const before = evaluateCourse(this.store, access, userId);
      const after = evaluateCourse(
        this.store,
        { ...access, course: { ...access.course, unlock: { ...proposed } } },
        userId,
      );
      let opened = 0;
      let locked = 0;
      for (const lecture of before.lectures) {
        for (const item of lecture.items) {
          const next = after.item(item.item.id)?.item;
          if (!next) continue;
          if (!item.open && next.open) opened += 1;
          if (item.open && !next.open) locked += 1;
        }
      }
      if (opened + locked > 0) studentsAffected += 1;
      newlyOpened += opened;
      newlyLocked += locked;
    }
    return { studentsChecked: accesses.length, studentsAffected, newlyOpened, newlyLocked };
  }

  save(course: Course, settings: CourseUnlockSettings): CourseUnlockSettings {
    course.unlock = { ...settings };
    course.updatedAt = this.ctx.clock.now();
    return { ...course.unlock };
  }

  setChapterGate(chapter: Chapter, startOpen: boolean | null): void {
    chapter.startOpen = startOpen;
  }

  setLectureGate(lecture: Lecture, gate: LectureGate | null): void {
    lecture.gate = gate ? { ...gate } : null;
  }

  setItemRule(item: LectureItem, input: ItemRuleInput): void {
    if (input.isGate && item.itemType !== 'quiz') throw badRequest(UNLOCK_MESSAGES.gateNotQuiz);
    const misplaced =
      (input.videoPct !== null && item.itemType !== 'video') ||
      (input.documentRule !== null && item.itemType !== 'document') ||
      (input.minScore !== null && item.itemType !== 'quiz');
    if (misplaced) throw badRequest(UNLOCK_MESSAGES.ruleNotForType);
    item.isRequired = input.isRequired;
    item.videoPct = input.videoPct;
    item.documentRule = input.documentRule;
    item.minScore = input.minScore;
    if (item.itemType === 'quiz' && input.isGate !== undefined) {
      // A lecture waits for one quiz at most: choosing this one lets go of the others.
      if (input.isGate) {
        for (const other of this.store.itemsOf(item.lectureId)) other.isGate = false;
      }
      item.isGate = input.isGate;
    }
  }
}
