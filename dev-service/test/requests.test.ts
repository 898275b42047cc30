// The staff side of learners' requests: what the queue lists, and what each decision changes for
// the learner. Every scenario runs against a fresh service.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { examScheduleId } from '../src/exams/seed.js';
import { ORG_IDS } from '../src/store/seed.js';
import { lectureId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

/** The demo learner failed this lecture's review quiz once. */
const LECTURE = lectureId(1, 1, 1);
/** hocvien.an has used the one attempt this exam allows. */
const USED_UP = examScheduleId(107);
const ESSAY = examScheduleId(106);

let svc: Service;
let an: string;
let owner: string;
beforeEach(async () => {
  svc = await startService();
  an = (await svc.signIn(EMAILS.learner)).accessToken;
  owner = (await svc.signIn(EMAILS.owner)).accessToken;
});
afterEach(() => svc.close());

const asOwner = (method: string, path: string, body?: unknown) =>
  svc.api(method, path, { token: owner, ...(body === undefined ? {} : { body }) });
const quizAccess = async (): Promise<Json> =>
  (await svc.api('GET', `/me/lectures/${LECTURE}/quiz-access`, { token: an })).body.data;
const askQuiz = (note?: string) =>
  svc.api('POST', '/quiz-attempt-requests', { token: an, body: { lectureId: LECTURE, note } });

/** Sits the open quiz window with no answers: a failed attempt, a minute later. */
async function failQuiz(scheduleId: string): Promise<void> {
  svc.clock.advance(60);
  const started = await svc.api('POST', `/exam-schedules/${scheduleId}/attempts/start`, {
    token: an,
  });
  expect(started.status).toBe(201);
  await svc.api('POST', `/exam-attempts/${started.body.data.attempt.id}/submit`, { token: an });
  svc.clock.advance(60);
}

/** Spends the automatic attempts and leaves a fourth request waiting for staff. */
async function waitingQuizRequest(): Promise<{ id: string; scheduleId: string }> {
  const { scheduleId } = await quizAccess();
  for (let i = 0; i < 2; i++) {
    await askQuiz();
    await failQuiz(scheduleId);
  }
  const asked = await askQuiz('Em xin thêm một lượt.');
  expect(asked.body.data).toMatchObject({ status: 'awaiting_owner', attemptNo: 4 });
  return { id: asked.body.data.id, scheduleId };
}

describe('quiz attempt requests', () => {
  it('lists a waiting request with what a teacher needs to decide, and a grant opens a window', async () => {
    // The quiz guards the next lecture.
    const item = svc.ctx.db.learning.itemsOf(LECTURE).find((i) => i.itemType === 'quiz')!;
    item.isGate = true;
    const { id, scheduleId } = await waitingQuizRequest();

    const list = await asOwner('GET', '/quiz-attempt-requests?limit=100');
    expect(list.status).toBe(200);
    const row = list.body.data.find((r: Json) => r.id === id);
    expect(row).toMatchObject({
      studentName: svc.ctx.db.findUserByEmail(EMAILS.learner)!.fullName,
      attemptNo: 4,
      autoApproved: false,
      trigger: 'gate_exhausted',
      status: 'awaiting_owner',
      resolution: null,
      resolvedAt: null,
      scores: [expect.any(Number), 0, 0],
      nextLectureTitle: svc.ctx.db.learning.lectures.get(lectureId(1, 1, 2))!.title,
      studentNote: 'Em xin thêm một lượt.',
    });
    expect(row.quizTitle).not.toBe('');
    // An automatic window is listed as such, and a spent one as finished.
    const earlier = list.body.data.filter(
      (r: Json) => r.id !== id && r.quizTitle === row.quizTitle,
    );
    expect(
      earlier.map((r: Json) => [
        r.attemptNo,
        r.autoApproved,
        r.status,
        r.resolvedAt === r.createdAt,
      ]),
    ).toEqual(
      expect.arrayContaining([
        [2, true, 'completed', true],
        [3, true, 'completed', true],
      ]),
    );
    const waiting = await asOwner('GET', '/quiz-attempt-requests?status=awaiting_owner');
    expect(waiting.body.data.map((r: Json) => r.id)).toEqual([id]);

    const granted = await asOwner('PATCH', `/quiz-attempt-requests/${id}`, {
      resolution: 'extra_attempt',
    });
    expect(granted.body.data).toMatchObject({
      status: 'window_open',
      resolution: 'extra_attempt',
      resolvedAt: new Date(svc.clock.now()).toISOString(),
    });
    expect(await quizAccess()).toMatchObject({ status: 'window_open' });
    await failQuiz(scheduleId);

    // Whoever comes second learns that the request is no longer waiting.
    const second = await asOwner('PATCH', `/quiz-attempt-requests/${id}`, {
      resolution: 'denied',
      resolverNote: 'Muộn rồi',
    });
    expect(second.status).toBe(409);
    expect(second.body.message).toBe('Request already handled');
  });

  const resolutions: {
    resolution: string;
    resolverNote?: string;
    status: string;
    learner: Json;
  }[] = [
    { resolution: 'marked_passed', status: 'completed', learner: { status: 'completed' } },
    {
      resolution: 'denied',
      resolverNote: '  Xem lại bài giảng trước.  ',
      status: 'denied',
      learner: { reason: 'cooldown', resolverNote: 'Xem lại bài giảng trước.' },
    },
  ];
  it.each(resolutions)(
    '$resolution reaches the learner',
    async ({ resolution, resolverNote, status, learner }) => {
      const { id } = await waitingQuizRequest();
      const reply = await asOwner('PATCH', `/quiz-attempt-requests/${id}`, {
        resolution,
        resolverNote,
      });
      expect(reply.body.data).toMatchObject({ status, resolution });
      expect(await quizAccess()).toMatchObject(learner);
    },
  );

  it('opens the next lecture for the learner, and only where there is one', async () => {
    const { id } = await waitingQuizRequest();
    const anId = svc.ctx.db.findUserByEmail(EMAILS.learner)!.id;
    // Not a gate: nothing is kept closed, so there is nothing to open.
    const refused = await asOwner('PATCH', `/quiz-attempt-requests/${id}`, {
      resolution: 'unlocked_next',
    });
    expect(refused.status).toBe(422);

    svc.ctx.db.learning.itemsOf(LECTURE).find((i) => i.itemType === 'quiz')!.isGate = true;
    const opened = await asOwner('PATCH', `/quiz-attempt-requests/${id}`, {
      resolution: 'unlocked_next',
    });
    expect(opened.body.data).toMatchObject({ resolution: 'unlocked_next', status: 'completed' });
    expect(svc.ctx.db.learning.lectureUnlockOf(anId, lectureId(1, 1, 2))).toBeDefined();
  });

  it('refuses a denial without a reason and leaves the request waiting', async () => {
    const { id } = await waitingQuizRequest();
    for (const resolverNote of [undefined, '   ']) {
      const reply = await asOwner('PATCH', `/quiz-attempt-requests/${id}`, {
        resolution: 'denied',
        resolverNote,
      });
      expect(reply.status).toBe(400);
    }
    expect(await quizAccess()).toMatchObject({ status: 'awaiting_owner' });
  });
});

describe('exam attempt requests', () => {
  const askExam = () =>
    svc.api('POST', '/exam-attempt-requests', { token: an, body: { scheduleId: USED_UP } });
  const start = () => svc.api('POST', `/exam-schedules/${USED_UP}/attempts/start`, { token: an });

  it('an approval grants exactly one more attempt; a refusal grants none', async () => {
    expect((await start()).status).toBe(403);
    const asked = await askExam();
    const list = await asOwner('GET', '/exam-attempt-requests?limit=100&status=pending');
    const row = list.body.data.find((r: Json) => r.id === asked.body.data.id);
    const schedule = svc.ctx.db.exams.schedules.get(USED_UP)!;
    expect(row).toMatchObject({
      studentName: svc.ctx.db.findUserByEmail(EMAILS.learner)!.fullName,
      testName: 'Kiểm tra chương 1: nhập môn Verilog',
      scheduleId: USED_UP,
      startAt: new Date(schedule.startAt!).toISOString(),
      endAt: new Date(schedule.endAt!).toISOString(),
      status: 'pending',
    });

    const approved = await asOwner('PATCH', `/exam-attempt-requests/${row.id}`, {
      status: 'approved',
    });
    expect(approved.body.data.status).toBe('approved');
    const again = await asOwner('PATCH', `/exam-attempt-requests/${row.id}`, { status: 'denied' });
    expect([again.status, again.body.message]).toEqual([409, 'Request already handled']);
    // The second decision changed nothing: the one extra attempt stands.
    const attempt = await start();
    expect(attempt.status).toBe(201);
    await svc.api('POST', `/exam-attempts/${attempt.body.data.attempt.id}/submit`, { token: an });
    expect((await start()).status).toBe(403);

    const second = await askExam();
    await asOwner('PATCH', `/exam-attempt-requests/${second.body.data.id}`, { status: 'denied' });
    expect((await start()).status).toBe(403);
    const pending = await asOwner('GET', '/exam-attempt-requests?status=pending');
    expect(pending.body.data).toEqual([]);
  });

  it('names no test once it is deleted', async () => {
    const asked = await askExam();
    svc.ctx.db.exams.tests.delete(svc.ctx.db.exams.schedules.get(USED_UP)!.testId);
    const list = await asOwner('GET', '/exam-attempt-requests');
    expect(list.body.data.find((r: Json) => r.id === asked.body.data.id)).toMatchObject({
      testName: null,
      scheduleId: USED_UP,
    });
  });
});

describe('answer review requests', () => {
  it('lists a learner’s review request and takes one decision', async () => {
    const started = await svc.api('POST', `/exam-schedules/${ESSAY}/attempts/start`, {
      token: an,
    });
    const attemptId = started.body.data.attempt.id as string;
    await svc.api('POST', `/exam-attempts/${attemptId}/submit`, { token: an });
    const asked = await svc.api('POST', `/exam-attempts/${attemptId}/review-requests`, {
      token: an,
      body: { type: 'regrade' },
    });
    expect(asked.status).toBe(201);

    const list = await asOwner('GET', '/answer-review-requests?limit=100');
    expect(list.body.data.find((r: Json) => r.id === asked.body.data.id)).toEqual({
      id: asked.body.data.id,
      studentId: svc.ctx.db.findUserByEmail(EMAILS.learner)!.id,
      studentName: svc.ctx.db.findUserByEmail(EMAILS.learner)!.fullName,
      attemptId,
      type: 'regrade',
      status: 'pending',
      createdAt: new Date(svc.clock.now()).toISOString(),
    });
    const denied = await asOwner('PATCH', `/answer-review-requests/${asked.body.data.id}`, {
      status: 'denied',
    });
    expect(denied.body.data.status).toBe('denied');
    const late = await asOwner('PATCH', `/answer-review-requests/${asked.body.data.id}`, {
      status: 'approved',
    });
    expect([late.status, late.body.message]).toEqual([409, 'Request already handled']);
  });
});

describe('organization scope', () => {
  it('another organization’s staff see none of these requests and cannot decide them', async () => {
    const { id } = await waitingQuizRequest();
    const asked = await svc.api('POST', '/exam-attempt-requests', {
      token: an,
      body: { scheduleId: USED_UP },
    });
    const foreign = (await svc.signIn(EMAILS.oneOrgTeacher)).accessToken;
    expect(
      svc.ctx.db.membership(svc.ctx.db.findUserByEmail(EMAILS.oneOrgTeacher)!.id, ORG_IDS.bachKhoa),
    ).toBeUndefined();
    for (const path of ['/quiz-attempt-requests', '/exam-attempt-requests']) {
      const list = await svc.api('GET', path, { token: foreign });
      expect(list.status).toBe(200);
      expect(list.body.data.map((r: Json) => r.id)).not.toEqual(
        expect.arrayContaining([id, asked.body.data.id]),
      );
    }
    const quiz = await svc.api('PATCH', `/quiz-attempt-requests/${id}`, {
      token: foreign,
      body: { resolution: 'extra_attempt' },
    });
    const exam = await svc.api('PATCH', `/exam-attempt-requests/${asked.body.data.id}`, {
      token: foreign,
      body: { status: 'approved' },
    });
    expect([quiz.status, exam.status]).toEqual([404, 404]);
  });
});
