import { randomInt } from 'node:crypto';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import type { Database } from '../store/database.js';
import type { OrgMembership } from '../auth/identity.js';
import { conflict, forbidden, notFound, ServiceError, unprocessable } from '../http/errors.js';
import type { Caller } from '../http/guards.js';
import type { Learner } from '../learning/learner.js';
import { newId } from '../security/tokens.js';
import type { Quiz, QuizAttemptRequest } from '../store/learning-types.js';
import { attemptScore, FULL_MARKS, isAnswerCorrect, isPassed } from './scoring.js';
import type { BankQuestion, ExamAttempt, ExamSchedule, SavedAnswer } from './types.js';

export type OrgCaller = Caller & { org: OrgMembership };

/** Saves and submits still land this long after the deadline (clock skew, a slow network). */
export const DEADLINE_GRACE_MS = 30_000;

export const MESSAGES = {
  notOngoing: 'Exam is not currently ongoing',
  noRetake: 'Retakes are not allowed for this exam',
  inProgressExists: 'Already have an in-progress attempt',
  alreadySubmitted: 'Attempt already submitted',
  notInProgress: 'Attempt not in progress',
  attemptNotFound: 'Attempt not found',
  notYours: 'Not your attempt',
  scheduleNotFound: 'Schedule not found',
  testNotFound: 'Test not found',
  questionNotFound: 'Question not found',
  reviewExists: 'A review request already exists for this attempt',
  reviewNotSubmitted: 'Only submitted attempts can be reviewed',
} as const;

export type ScheduleState = 'upcoming' | 'ongoing' | 'ended';

export function scheduleState(schedule: ExamSchedule, now: number): ScheduleState {
  if (schedule.startAt !== null && now < schedule.startAt) return 'upcoming';
  if (schedule.endAt !== null && now > schedule.endAt) return 'ended';
  return 'ongoing';
}

/** Fisher–Yates; an order that happens to equal the correct one is rotated by one. */
function shuffledAway<T>(list: T[]): T[] {
  const out = [...list];
  for (let i = out.length - 1; i > 0; i--) {
    const j = randomInt(i + 1);
    [out[i], out[j]] = [out[j]!, out[i]!];
  }
  if (out.length > 1 && out.every((v, i) => v === list[i])) out.push(out.shift()!);
  return out;
}

const isStaffOf = (caller: OrgCaller, orgId: string) =>
  caller.org.orgId === orgId && (caller.org.role === 'admin' || caller.org.role === 'teacher');

interface QuizLink {
  quiz: Quiz;
  lectureId: string;
  courseId: string;
}

/** Attempts from start to grade, with the service keeping the clock. */
/** The lecture quiz a schedule belongs to, if it belongs to one. */
export function quizOfSchedule(db: Database, scheduleId: string): QuizLink | undefined {
  const { learning } = db;
  const quiz = [...learning.quizzes.values()].find((q) => q.scheduleId === scheduleId);
  const item = quiz && [...learning.items.values()].find((i) => i.quizId === quiz.id);
  const lecture = item && learning.lectures.get(item.lectureId);
  return quiz && lecture ? { quiz, lectureId: lecture.id, courseId: lecture.courseId } : undefined;
}

/** A schedule as both learners and staff read it. */
export function scheduleView(db: Database, schedule: ExamSchedule) {
  const test = db.exams.tests.get(schedule.testId);
  const link = quizOfSchedule(db, schedule.id);
  return {
    id: schedule.id,
    testId: schedule.testId,
    testName: test?.name ?? '',
    type: schedule.type,
    startAt: schedule.startAt === null ? null : iso(schedule.startAt),
    endAt: schedule.endAt === null ? null : iso(schedule.endAt),
    durationMin: schedule.durationMin,
    attemptLimit: schedule.attemptLimit,
    passScore: schedule.passScore,
    shuffleQuestions: schedule.shuffleQuestions,
    isPublic: schedule.isPublic,
    classId: schedule.classId,
    courseId: schedule.courseId ?? link?.courseId ?? null,
    studentId: schedule.studentId,
    lectureId: link?.lectureId ?? null,
    questionCount: test ? db.exams.questionIdsOf(test).length : 0,
    reminderLeadMinutes: schedule.reminderLeadMinutes,
  };
}

export class ExamEngine {
  constructor(
    private readonly ctx: ServiceContext,
    private readonly learner: Learner,
  ) {}

  private get store() {
    return this.ctx.db.exams;
  }

  private now(): number {
    return this.ctx.clock.now();
  }

  quizOfSchedule(scheduleId: string): QuizLink | undefined {
    return quizOfSchedule(this.ctx.db, scheduleId);
  }

  /** Whether the learner may see the schedule: assigned to it, or the quiz lies in open content. */
  private learnerSees(caller: OrgCaller, schedule: ExamSchedule): boolean {
    if (schedule.orgId !== caller.org.orgId) return false;
    if (schedule.type === 'centralized') return schedule.assignedUserIds.includes(caller.user.id);
    const link = this.quizOfSchedule(schedule.id);
    if (!link) return false;
    try {
      const { evaluation } = this.learner.course(caller, link.courseId);
      const status = evaluation
        .lecture(link.lectureId)
        ?.items.find((s) => s.item.quizId === link.quiz.id);
      return status?.open ?? false;
    } catch {
      return false;
    }
  }

  /** Unknown and foreign schedules answer alike, so ids cannot be probed. */
  visibleSchedule(caller: OrgCaller, id: string, learnersOnly = false): ExamSchedule {
    const schedule = this.store.schedules.get(id);
    const staffSees = !learnersOnly && schedule !== undefined && isStaffOf(caller, schedule.orgId);
    if (!schedule || !(staffSees || this.learnerSees(caller, schedule))) {
      throw notFound(MESSAGES.scheduleNotFound);
    }
    return schedule;
  }

  schedulesOf(caller: OrgCaller): ExamSchedule[] {
    return [...this.store.schedules.values()].filter(
      (s) => s.type === 'centralized' && this.learnerSees(caller, s),
    );
  }

  testOf(schedule: ExamSchedule) {
    const test = this.store.tests.get(schedule.testId);
    if (!test) throw notFound(MESSAGES.testNotFound);
    return test;
  }

  deadlineOf(attempt: ExamAttempt): number | null {
    const schedule = this.store.schedules.get(attempt.scheduleId);
    if (!schedule) return null;
    const bounds: number[] = [];
    if (schedule.durationMin) bounds.push(attempt.startedAt + schedule.durationMin * 60_000);
    if (schedule.endAt !== null) bounds.push(schedule.endAt);
    return bounds.length === 0 ? null : Math.min(...bounds);
  }

  /** An attempt left running past its deadline and the grace is closed when next read. */
  settle(attempt: ExamAttempt): ExamAttempt {
    if (attempt.status !== 'in_progress') return attempt;
    const deadline = this.deadlineOf(attempt);
    if (deadline !== null && this.now() > deadline + DEADLINE_GRACE_MS) {
      this.finish(attempt, deadline);
    }
    return attempt;
  }

  /** The caller's own attempt; staff of the organization may read any. */
  attemptFor(caller: OrgCaller, id: string, staffMayRead = false): ExamAttempt {
    const attempt = this.store.attempts.get(id);
    if (!attempt) throw notFound(MESSAGES.attemptNotFound);
    if (attempt.userId !== caller.user.id) {
      const schedule = this.store.schedules.get(attempt.scheduleId);
      // Outside its organization an attempt is as unknown, so ids cannot be probed from there.
      if (!schedule || schedule.orgId !== caller.org.orgId) {
        throw notFound(MESSAGES.attemptNotFound);
      }
      if (!(staffMayRead && isStaffOf(caller, schedule.orgId))) {
        throw forbidden(MESSAGES.notYours);
      }
    }
    return this.settle(attempt);
  }

  /** The running attempt, else the latest finished one. */
  currentAttempt(userId: string, scheduleId: string): ExamAttempt | undefined {
    const attempts = this.store.attemptsOf(userId, scheduleId).map((a) => this.settle(a));
    return attempts.find((a) => a.status === 'in_progress') ?? attempts[attempts.length - 1];
  }

  private openQuizWindow(userId: string, link: QuizLink): QuizAttemptRequest | undefined {
    const now = this.now();
    return this.ctx.db.learning
      .requestsOf(userId, link.lectureId)
      .find((r) => r.status === 'window_open' && (r.windowEnd === null || r.windowEnd > now));
  }

  start(caller: OrgCaller, schedule: ExamSchedule): ExamAttempt {
    const userId = caller.user.id;
    const previous = this.store.attemptsOf(userId, schedule.id).map((a) => this.settle(a));
    if (previous.some((a) => a.status === 'in_progress')) {
      throw conflict(MESSAGES.inProgressExists);
    }
    let quizRequest: QuizAttemptRequest | undefined;
    if (schedule.type === 'in_course') {
      // Each opened quiz window is good for one attempt.
      const link = this.quizOfSchedule(schedule.id);
      quizRequest = link && this.openQuizWindow(userId, link);
      if (!quizRequest) {
        throw previous.length > 0
          ? forbidden(MESSAGES.noRetake)
          : unprocessable(MESSAGES.notOngoing);
      }
    } else {
      if (scheduleState(schedule, this.now()) !== 'ongoing') {
        throw unprocessable(MESSAGES.notOngoing);
      }
      const allowed = schedule.attemptLimit + this.store.grantsOf(userId, schedule.id);
      if (previous.length >= allowed) throw forbidden(MESSAGES.noRetake);
    }
    const test = this.testOf(schedule);
    const ids = this.store.questionIdsOf(test).filter((id) => this.store.questions.has(id));
    const questionIds = schedule.shuffleQuestions ? shuffledAway(ids) : ids;
    const optionOrder: Record<string, string[]> = {};
    for (const id of questionIds) {
      const q = this.store.questions.get(id)!;
      const keys = [...q.answers].sort((a, b) => a.position - b.position).map((o) => o.optionKey);
      // Accepted spellings of a fill-in are its answer, and an essay has none to show.
      optionOrder[id] =
        q.type === 'ordering'
          ? shuffledAway(keys)
          : q.type === 'fill_in' || q.type === 'essay'
            ? []
            : keys;
    }
    const attempt: ExamAttempt = {
      id: newId(),
      scheduleId: schedule.id,
      userId,
      status: 'in_progress',
      startedAt: this.now(),
      submittedAt: null,
      questionIds,
      optionOrder,
      answers: new Map(),
      grades: new Map(),
      scoreRaw: null,
      scorePercent: null,
      passed: null,
      quizRequestId: quizRequest?.id ?? null,
    };
    if (quizRequest) quizRequest.status = 'used';
    this.store.attempts.set(attempt.id, attempt);
    return attempt;
  }

  /** The development switch that makes saves fail; counts down or runs out with the clock. */
  private saveRefusedByDevSwitch(): boolean {
    const sw = this.store.saveFailures;
    if (sw.until !== null) {
      if (this.now() < sw.until) return true;
      sw.until = null;
    }
    if (sw.remaining > 0) {
      sw.remaining -= 1;
      return true;
    }
    return false;
  }

  save(
    caller: OrgCaller,
    attemptId: string,
    body: { questionId: string; selectedKeys: string[]; answerText?: string | null | undefined },
  ): void {
    if (this.saveRefusedByDevSwitch()) {
      throw new ServiceError(503, 'ServiceUnavailableError', 'Service temporarily unavailable');
    }
    const attempt = this.attemptFor(caller, attemptId);
    if (attempt.status !== 'in_progress') throw conflict(MESSAGES.notInProgress);
    const question = this.store.questions.get(body.questionId);
    if (!question || !attempt.questionIds.includes(body.questionId)) {
      throw notFound(MESSAGES.questionNotFound);
    }
    const known = new Set(attempt.optionOrder[question.id]);
    const unknown = body.selectedKeys.filter((k) => k !== '_flagged' && !known.has(k));
    if (unknown.length > 0) throw unprocessable('Unknown option key');
    const textType = question.type === 'fill_in' || question.type === 'essay';
    // Saves of one question replace each other: the last one to arrive is the answer.
    attempt.answers.set(question.id, {
      selectedKeys: [...new Set(body.selectedKeys)],
      answerText: textType ? (body.answerText ?? '') : null,
      savedAt: this.now(),
    });
  }

  submit(caller: OrgCaller, attemptId: string): ExamAttempt {
    const attempt = this.attemptFor(caller, attemptId);
    if (attempt.status !== 'in_progress') throw conflict(MESSAGES.alreadySubmitted);
    this.finish(attempt, this.now());
    return attempt;
  }

  private finish(attempt: ExamAttempt, at: number): void {
    attempt.status = 'submitted';
    attempt.submittedAt = at;
    for (const id of attempt.questionIds) {
      const question = this.store.questions.get(id);
      if (!question) continue;
      const correct = isAnswerCorrect(question, attempt.answers.get(id));
      if (correct !== null) {
        attempt.grades.set(id, {
          score: correct ? FULL_MARKS : 0,
          isCorrect: correct,
          gradedBy: null,
        });
      }
    }
    this.recompute(attempt);
  }

  /** A grader's score for one essay; the attempt is graded once nothing is left. */
  grade(caller: OrgCaller, attemptId: string, questionId: string, score: number): ExamAttempt {
    const attempt = this.attemptFor(caller, attemptId, true);
    const schedule = this.store.schedules.get(attempt.scheduleId);
    if (!schedule || !isStaffOf(caller, schedule.orgId)) throw forbidden(MESSAGES.notYours);
    const question = this.store.questions.get(questionId);
    if (!question || !attempt.questionIds.includes(questionId)) {
      throw notFound(MESSAGES.questionNotFound);
    }
    if (attempt.status === 'in_progress') throw unprocessable('Attempt is still in progress');
    if (question.type !== 'essay') throw unprocessable('Only essay questions are graded by hand');
    attempt.grades.set(questionId, {
      score,
      isCorrect: score >= FULL_MARKS / 2,
      gradedBy: caller.user.id,
    });
    this.recompute(attempt);
    return attempt;
  }

  private recompute(attempt: ExamAttempt): void {
    const scores = attempt.questionIds.map((id) => attempt.grades.get(id)?.score ?? null);
    const scoreRaw = attemptScore(scores);
    if (scoreRaw === null) return;
    const schedule = this.store.schedules.get(attempt.scheduleId);
    const wasGraded = attempt.status === 'graded';
    attempt.status = 'graded';
    attempt.scoreRaw = scoreRaw;
    attempt.scorePercent = Math.round(scoreRaw * 10);
    attempt.passed = isPassed(scoreRaw, schedule?.passScore ?? null);
    if (!wasGraded) this.feedQuizResult(attempt);
  }

  /** A graded quiz attempt counts for the course's unlock rules. */
  private feedQuizResult(attempt: ExamAttempt): void {
    const link = this.quizOfSchedule(attempt.scheduleId);
    if (!link || attempt.scoreRaw === null) return;
    this.ctx.db.learning.quizAttempts.push({
      id: attempt.id,
      userId: attempt.userId,
      quizId: link.quiz.id,
      lectureId: link.lectureId,
      score: attempt.scoreRaw,
      submittedAt: attempt.submittedAt ?? this.now(),
    });
  }

  // ---- views ------------------------------------------------------------------------------

  scheduleView(schedule: ExamSchedule) {
    return scheduleView(this.ctx.db, schedule);
  }

  /** Scores stay hidden until every question has its grade. */
  attemptView(attempt: ExamAttempt) {
    const graded = attempt.status === 'graded';
    const deadline = this.deadlineOf(attempt);
    return {
      id: attempt.id,
      scheduleId: attempt.scheduleId,
      studentId: attempt.userId,
      status: attempt.status,
      startedAt: iso(attempt.startedAt),
      submittedAt: attempt.submittedAt === null ? null : iso(attempt.submittedAt),
      deadlineAt: deadline === null ? null : iso(deadline),
      scoreRaw: graded ? attempt.scoreRaw : null,
      scorePercent: graded ? attempt.scorePercent : null,
      passed: graded ? attempt.passed : null,
    };
  }

  private questionBase(attempt: ExamAttempt, question: BankQuestion) {
    const byKey = new Map(question.answers.map((o) => [o.optionKey, o.content]));
    const saved: SavedAnswer | undefined = attempt.answers.get(question.id);
    return {
      questionId: question.id,
      type: question.type,
      content: question.content,
      media: question.media.map((m) => ({ mediaId: m.mediaId, mediaType: m.mediaType })),
      options: (attempt.optionOrder[question.id] ?? []).map((key) => ({
        optionKey: key,
        content: byKey.get(key) ?? '',
      })),
      answerJson: saved
        ? {
            selectedKeys: saved.selectedKeys,
            ...(saved.answerText === null ? {} : { answerText: saved.answerText }),
          }
        : null,
    };
  }

  private questionsOf(attempt: ExamAttempt): BankQuestion[] {
    return attempt.questionIds
      .map((id) => this.store.questions.get(id))
      .filter((q): q is BankQuestion => q !== undefined);
  }

  sheet(attempt: ExamAttempt) {
    return {
      attempt: this.attemptView(attempt),
      questions: this.questionsOf(attempt).map((q) => this.questionBase(attempt, q)),
    };
  }

  tagScores(attempt: ExamAttempt) {
    const finished = attempt.status !== 'in_progress';
    const byTag = new Map<string, { correct: number; total: number }>();
    for (const q of this.questionsOf(attempt)) {
      for (const tagId of q.tagIds) {
        const entry = byTag.get(tagId) ?? { correct: 0, total: 0 };
        entry.total += 1;
        if (finished && attempt.grades.get(q.id)?.isCorrect) entry.correct += 1;
        byTag.set(tagId, entry);
      }
    }
    const tags = this.ctx.db.learning.tags;
    return [...byTag].map(([tagId, { correct, total }]) => {
      const tag = tags.find((t) => t.id === tagId);
      return {
        id: tagId,
        tagName: tag?.name ?? tagId,
        color: tag?.color ?? null,
        correctCount: correct,
        totalCount: total,
        scorePercent: finished ? Math.round((correct / total) * 100) : null,
      };
    });
  }

  /** Correctness appears only once the attempt is handed in; keys of the right answers never do. */
  result(attempt: ExamAttempt) {
    const finished = attempt.status !== 'in_progress';
    return {
      attempt: this.attemptView(attempt),
      questions: this.questionsOf(attempt).map((q) => {
        const grade = finished ? attempt.grades.get(q.id) : undefined;
        return {
          ...this.questionBase(attempt, q),
          isCorrect: grade?.isCorrect ?? null,
          score: grade?.score ?? null,
        };
      }),
      tagScores: this.tagScores(attempt),
    };
  }

  /** Study suggestions per tag, weakest first, limited to content the learner holds. */
  relatedContent(caller: OrgCaller, attempt: ExamAttempt) {
    if (attempt.status === 'in_progress') return { tagGroups: [] };
    const { learning } = this.ctx.db;
    const held = new Set(
      learning
        .enrollmentsOf(attempt.userId)
        .filter((e) => e.status === 'active')
        .map((e) => e.courseId),
    );
    const courses = [...learning.courses.values()].filter(
      (c) =>
        c.orgId === caller.org.orgId &&
        c.status === 'published' &&
        c.deletedAt === null &&
        held.has(c.id),
    );
    const groups = this.tagScores(attempt).map((t) => ({
      tagId: t.id,
      tagName: t.tagName,
      color: t.color,
      correctCount: t.correctCount,
      totalCount: t.totalCount,
      scorePercent: t.scorePercent ?? 0,
      items: courses
        .filter((c) => c.tagIds.includes(t.id))
        .map((c) => ({
          contentType: 'course' as const,
          contentId: c.id,
          title: c.title,
          courseName: c.title,
          chapterName: null,
        })),
    }));
    return { tagGroups: groups.sort((a, b) => a.scorePercent - b.scorePercent) };
  }
}
