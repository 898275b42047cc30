// The staff desk of exam schedules: the organization's schedules, their editing and removal, and the
// extra attempts granted to single learners. Attempts themselves run in the exam engine.
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { badRequest, conflict, notFound } from '../http/errors.js';
import type { NotificationCenter } from '../notifications/center.js';
import { newId } from '../security/tokens.js';
import {
  endsBeforeStart,
  SCHEDULE_MESSAGES,
  type ScheduleType,
} from '../../../web/core/contract/scheduleAdmin.js';
import { scheduleView, type OrgCaller } from './engine.js';
import type { ExamSchedule, ExtraAttemptGrant } from './types.js';

export interface ScheduleInput {
  testId?: string | undefined;
  type?: ScheduleType | undefined;
  attemptLimit?: number | undefined;
  isPublic?: boolean | undefined;
  startAt?: string | null | undefined;
  endAt?: string | null | undefined;
  durationMin?: number | null | undefined;
  passScore?: number | null | undefined;
  shuffleQuestions?: boolean | undefined;
  classId?: string | null | undefined;
  courseId?: string | null | undefined;
  studentId?: string | null | undefined;
  reminderLeadMinutes?: number[] | undefined;
}

const instant = (value: string | null | undefined): number | null =>
  value === null || value === undefined ? null : Date.parse(value);

/** Largest lead first, each once: the order reminders go out in. */
const normalizeReminders = (values: number[]) => [...new Set(values)].sort((a, b) => b - a);

const VIETNAM_OFFSET_MS = 7 * 60 * 60_000;

/** dd/MM/yyyy HH:mm on the organization's clock (Vietnam, no daylight saving). */
function vietnamTime(at: number): string {
  const d = new Date(at + VIETNAM_OFFSET_MS);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${two(d.getUTCDate())}/${two(d.getUTCMonth() + 1)}/${d.getUTCFullYear()} ${two(d.getUTCHours())}:${two(d.getUTCMinutes())}`;
}

export class ScheduleDesk {
  constructor(
    private readonly ctx: ServiceContext,
    private readonly notifications: NotificationCenter,
  ) {}

  private get store() {
    return this.ctx.db.exams;
  }

  list(caller: OrgCaller, type: ScheduleType | undefined, limit: number): ExamSchedule[] {
    return [...this.store.schedules.values()]
      .filter((s) => s.orgId === caller.org.orgId && (type === undefined || s.type === type))
      .sort((a, b) => b.createdAt - a.createdAt || (a.id < b.id ? -1 : 1))
      .slice(0, limit);
  }

  /** Another organization's schedule answers like an unknown one. */
  find(caller: OrgCaller, id: string): ExamSchedule {
    const schedule = this.store.schedules.get(id);
    if (!schedule || schedule.orgId !== caller.org.orgId) {
      throw notFound(SCHEDULE_MESSAGES.scheduleNotFound);
    }
    return schedule;
  }

  private checkTest(caller: OrgCaller, testId: string): void {
    const test = this.store.tests.get(testId);
    if (!test || test.orgId !== caller.org.orgId) throw notFound(SCHEDULE_MESSAGES.testNotFound);
  }

  /**
   * Learners a schedule goes to: the one learner, else a class, else a course's learners, else
   * every learner of the organization. Only learners of the organization are ever assigned.
   */
  private assignees(
    orgId: string,
    target: Pick<ExamSchedule, 'classId' | 'courseId' | 'studentId'>,
  ): string[] {
    const outcome = target.studentId
      ? this.notifications.resolveAudience(orgId, { kind: 'users', userIds: [target.studentId] })
      : target.classId
        ? this.notifications.resolveAudience(orgId, { kind: 'class', classId: target.classId })
        : target.courseId
          ? this.notifications.resolveAudience(orgId, {
              kind: 'courseStudents',
              courseId: target.courseId,
            })
          : this.notifications.resolveAudience(orgId, { kind: 'role', role: 'student' });
    if (!outcome.ok) throw notFound(SCHEDULE_MESSAGES.targetNotFound);
    return outcome.userIds.filter((id) => this.ctx.db.membership(id, orgId)?.role === 'student');
  }

  create(caller: OrgCaller, input: Required<ScheduleInput>): ExamSchedule {
    this.checkTest(caller, input.testId);
    const target = {
      classId: input.classId ?? null,
      courseId: input.courseId ?? null,
      studentId: input.studentId ?? null,
    };
    const schedule: ExamSchedule = {
      id: newId(),
      orgId: caller.org.orgId,
      testId: input.testId,
      type: input.type,
      startAt: instant(input.startAt),
      endAt: instant(input.endAt),
      durationMin: input.durationMin,
      attemptLimit: input.attemptLimit,
      passScore: input.passScore,
      shuffleQuestions: input.shuffleQuestions,
      isPublic: input.isPublic,
      ...target,
      assignedUserIds: this.assignees(caller.org.orgId, target),
      reminderLeadMinutes: normalizeReminders(input.reminderLeadMinutes),
      createdAt: this.ctx.clock.now(),
    };
    this.store.schedules.set(schedule.id, schedule);
    this.announce(schedule);
    return schedule;
  }

  /** Tells each assigned learner about a new centralized exam (a lecture quiz speaks for itself). */
  private announce(schedule: ExamSchedule): void {
    if (schedule.type !== 'centralized') return;
    const testName = this.store.tests.get(schedule.testId)?.name ?? '';
    const body =
      schedule.startAt === null
        ? 'Bạn có thể vào làm bài ngay trong mục Bài thi của tôi.'
        : `Bắt đầu lúc ${vietnamTime(schedule.startAt)}.`;
    for (const userId of schedule.assignedUserIds) {
      this.notifications.notifyAutomatic('exam_scheduled', userId, {
        title: `Lịch thi mới: ${testName}`,
        body,
        category: 'exam',
        actionUrl: '/exams',
        orgId: schedule.orgId,
      });
    }
  }

  update(caller: OrgCaller, id: string, input: ScheduleInput): ExamSchedule {
    const schedule = this.find(caller, id);
    if (input.testId !== undefined) this.checkTest(caller, input.testId);
    const startAt = input.startAt !== undefined ? instant(input.startAt) : schedule.startAt;
    const endAt = input.endAt !== undefined ? instant(input.endAt) : schedule.endAt;
    if (
      endsBeforeStart(startAt === null ? null : iso(startAt), endAt === null ? null : iso(endAt))
    ) {
      throw badRequest('Invalid request', [
        { path: 'endAt', message: SCHEDULE_MESSAGES.endBeforeStart },
      ]);
    }
    const target = {
      classId: input.classId !== undefined ? input.classId : schedule.classId,
      courseId: input.courseId !== undefined ? input.courseId : schedule.courseId,
      studentId: input.studentId !== undefined ? input.studentId : schedule.studentId,
    };
    const retargeted =
      target.classId !== schedule.classId ||
      target.courseId !== schedule.courseId ||
      target.studentId !== schedule.studentId;
    // Resolved before anything changes, so an unknown target leaves the schedule as it was.
    const assigned = retargeted ? this.assignees(schedule.orgId, target) : null;
    schedule.startAt = startAt;
    schedule.endAt = endAt;
    if (input.testId !== undefined) schedule.testId = input.testId;
    if (input.type !== undefined) schedule.type = input.type;
    if (input.attemptLimit !== undefined) schedule.attemptLimit = input.attemptLimit;
    if (input.isPublic !== undefined) schedule.isPublic = input.isPublic;
    if (input.durationMin !== undefined) schedule.durationMin = input.durationMin;
    if (input.passScore !== undefined) schedule.passScore = input.passScore;
    if (input.shuffleQuestions !== undefined) schedule.shuffleQuestions = input.shuffleQuestions;
    if (input.reminderLeadMinutes !== undefined) {
      schedule.reminderLeadMinutes = normalizeReminders(input.reminderLeadMinutes);
    }
    if (assigned) {
      Object.assign(schedule, target);
      schedule.assignedUserIds = assigned;
    }
    return schedule;
  }

  /** A lecture quiz's schedule goes with its quiz; any other takes its attempts and grants along. */
  remove(caller: OrgCaller, id: string): void {
    const schedule = this.find(caller, id);
    const carriesQuiz = [...this.ctx.db.learning.quizzes.values()].some(
      (q) => q.scheduleId === schedule.id,
    );
    if (carriesQuiz) throw conflict(SCHEDULE_MESSAGES.quizSchedule);
    const { attempts, grants, attemptRequests, reviewRequests } = this.store;
    const attemptIds = new Set<string>();
    for (const [attemptId, attempt] of attempts) {
      if (attempt.scheduleId === schedule.id) attemptIds.add(attemptId);
    }
    for (const attemptId of attemptIds) attempts.delete(attemptId);
    const dropWhere = <T>(list: T[], gone: (item: T) => boolean) => {
      for (let i = list.length - 1; i >= 0; i--) if (gone(list[i]!)) list.splice(i, 1);
    };
    dropWhere(grants, (g) => g.scheduleId === schedule.id);
    dropWhere(attemptRequests, (r) => r.scheduleId === schedule.id);
    dropWhere(reviewRequests, (r) => attemptIds.has(r.attemptId));
    this.store.schedules.delete(schedule.id);
  }

  grantsOf(caller: OrgCaller, id: string): ExtraAttemptGrant[] {
    const schedule = this.find(caller, id);
    return this.store.grants
      .filter((g) => g.scheduleId === schedule.id)
      .sort((a, b) => a.createdAt - b.createdAt);
  }

  grant(caller: OrgCaller, id: string, studentId: string): ExtraAttemptGrant {
    const schedule = this.find(caller, id);
    // Only a learner of the caller's organization whom the schedule is assigned to. Every other
    // id (unknown, staff, another organization's account, an unassigned learner) answers the
    // same, so the answer tells nothing about which accounts exist.
    const member = this.ctx.db.membership(studentId, caller.org.orgId);
    const assigned =
      member !== undefined &&
      member.active &&
      member.role === 'student' &&
      schedule.assignedUserIds.includes(studentId);
    if (!assigned) throw notFound(SCHEDULE_MESSAGES.studentNotFound);
    const grant = {
      id: newId(),
      scheduleId: schedule.id,
      studentId,
      createdAt: this.ctx.clock.now(),
    };
    this.store.grants.push(grant);
    return grant;
  }

  /** Takes back the learner's latest grant: attempts already made with it stay recorded. */
  revoke(caller: OrgCaller, id: string, studentId: string): void {
    const schedule = this.find(caller, id);
    const { grants } = this.store;
    let latest = -1;
    grants.forEach((g, i) => {
      if (g.scheduleId !== schedule.id || g.studentId !== studentId) return;
      if (latest < 0 || g.createdAt >= grants[latest]!.createdAt) latest = i;
    });
    if (latest < 0) throw notFound(SCHEDULE_MESSAGES.grantNotFound);
    grants.splice(latest, 1);
  }

  view(schedule: ExamSchedule) {
    return scheduleView(this.ctx.db, schedule);
  }

  grantView(grant: ExtraAttemptGrant) {
    return { id: grant.id, studentId: grant.studentId, createdAt: iso(grant.createdAt) };
  }
}
