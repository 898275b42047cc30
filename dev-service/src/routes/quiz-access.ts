import type { FastifyInstance } from 'fastify';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import type { OrgMembership } from '../auth/identity.js';
import { route } from '../http/contract.js';
import { conflict, contentLocked, notFound } from '../http/errors.js';
import { orgCallerOf, type Caller, type Guards } from '../http/guards.js';
import type { Learner } from '../learning/learner.js';
import type { ItemStatus } from '../learning/unlock.js';
import { newId } from '../security/tokens.js';
import type { Quiz, QuizAttemptRequest } from '../store/learning-types.js';
import {
  lectureQuizAccess,
  requestQuizAttempt,
  scheduleQuizAccess,
} from '../../../web/core/contract/quizAccess.js';

/** An opened attempt must be started within a day. */
export const QUIZ_WINDOW_MS = 24 * 3600 * 1000;
/** After a refusal the learner waits this long before asking again. */
export const QUIZ_COOLDOWN_MS = 24 * 3600 * 1000;

type OrgCaller = Caller & { org: OrgMembership };

interface QuizInLecture {
  lectureId: string;
  quiz: Quiz;
  status: ItemStatus;
}

export function registerQuizAccessRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  learner: Learner,
): void {
  const { learning } = ctx.db;
  const inOrg = [guards.authenticate, guards.requireOrgContext];
  const learners = [guards.authenticate, guards.requireOrgRole('student')];

  /** The lecture's quiz item as this learner sees it; closed content is refused as locked. */
  function quizOf(caller: OrgCaller, lectureId: string): QuizInLecture {
    const lecture = learning.lectures.get(lectureId);
    if (!lecture) throw notFound('Lecture not found');
    const { evaluation } = learner.course(caller, lecture.courseId);
    const status = evaluation.lecture(lectureId)!.items.find((s) => s.item.itemType === 'quiz');
    const quiz = status?.item.quizId ? learning.quizzes.get(status.item.quizId) : undefined;
    if (!status || !quiz) throw notFound('Quiz not found');
    if (!status.open) throw contentLocked();
    return { lectureId, quiz, status };
  }

  /** Windows that lapsed unused are closed when next looked at. */
  function requestsOf(userId: string, lectureId: string): QuizAttemptRequest[] {
    const now = ctx.clock.now();
    const list = learning.requestsOf(userId, lectureId);
    for (const r of list) {
      if (r.status === 'window_open' && r.windowEnd !== null && r.windowEnd <= now) {
        r.status = 'expired';
      }
    }
    return list;
  }

  function accessRecord(caller: OrgCaller, { lectureId, quiz, status }: QuizInLecture) {
    const requests = requestsOf(caller.user.id, lectureId);
    const latest = requests[requests.length - 1];
    let state: { status: string; reason: string; canRequest: boolean };
    const cooldownEnd =
      latest?.status === 'denied' && latest.resolvedAt !== null
        ? latest.resolvedAt + QUIZ_COOLDOWN_MS
        : null;
    const coolingDown = cooldownEnd !== null && ctx.clock.now() < cooldownEnd;
    if (status.done) {
      state = { status: 'completed', reason: status.state, canRequest: false };
    } else if (latest?.status === 'window_open') {
      state = { status: 'window_open', reason: 'window_open', canRequest: false };
    } else if (latest?.status === 'awaiting_owner') {
      state = { status: 'awaiting_owner', reason: 'awaiting_owner', canRequest: false };
    } else if (coolingDown) {
      state = { status: 'denied', reason: 'cooldown', canRequest: false };
    } else if (latest?.status === 'denied') {
      state = { status: 'denied', reason: 'denied', canRequest: true };
    } else {
      const reason = !latest
        ? 'not_requested'
        : latest.status === 'used'
          ? 'attempt_used'
          : 'window_expired';
      state = { status: 'expired', reason, canRequest: true };
    }
    return {
      quizId: quiz.id,
      quizTitle: quiz.title,
      lectureId,
      scheduleId: quiz.scheduleId,
      ...state,
      windowEnd:
        latest?.status === 'window_open' && latest.windowEnd !== null
          ? iso(latest.windowEnd)
          : null,
      cooldownUntil: coolingDown ? iso(cooldownEnd) : null,
      durationMin: quiz.durationMin,
      questionCount: quiz.questionCount,
      studentNote: latest?.note ?? null,
      resolverNote: latest?.resolverNote ?? null,
      resolution: latest?.resolution ?? null,
      attemptNo: requests.length,
      autoApproveLimit: quiz.autoApproveLimit,
    };
  }

  route(api, lectureQuizAccess, inOrg, ({ request, params }) => {
    const caller = orgCallerOf(request);
    return accessRecord(caller, quizOf(caller, params.lectureId as string));
  });

  route(api, scheduleQuizAccess, inOrg, ({ request, query }) => {
    const caller = orgCallerOf(request);
    const quiz = [...learning.quizzes.values()].find(
      (q) => q.scheduleId === query.scheduleId && q.orgId === caller.org.orgId,
    );
    const item = quiz && [...learning.items.values()].find((i) => i.quizId === quiz.id);
    if (!item) throw notFound('Quiz not found');
    return accessRecord(caller, quizOf(caller, item.lectureId));
  });

  // The first attempts open at once; later ones wait for a teacher. Only a learner asks, and
  // always for themself.
  route(api, requestQuizAttempt, learners, ({ request, body, reply }) => {
    const caller = orgCallerOf(request);
    const found = quizOf(caller, body.lectureId);
    const current = accessRecord(caller, found);
    if (current.status === 'completed') throw conflict('Quiz already passed');
    if (current.reason === 'cooldown') throw conflict('Please wait before asking again');
    if (!current.canRequest) throw conflict('A quiz attempt request is already open');
    const attemptNo = current.attemptNo + 1;
    const automatic = attemptNo <= found.quiz.autoApproveLimit;
    const now = ctx.clock.now();
    const record: QuizAttemptRequest = {
      id: newId(),
      userId: caller.user.id,
      lectureId: body.lectureId,
      quizId: found.quiz.id,
      attemptNo,
      status: automatic ? 'window_open' : 'awaiting_owner',
      note: body.note || null,
      resolverNote: null,
      resolution: null,
      createdAt: now,
      windowEnd: automatic ? now + QUIZ_WINDOW_MS : null,
      resolvedAt: automatic ? now : null,
    };
    learning.quizRequests.push(record);
    reply.status(201);
    return {
      id: record.id,
      lectureId: record.lectureId,
      status: record.status,
      attemptNo,
      windowEnd: record.windowEnd === null ? null : iso(record.windowEnd),
    };
  });
}
