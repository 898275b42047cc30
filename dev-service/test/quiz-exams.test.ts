import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { lectureId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

// The demo learner failed this lecture's review quiz once.
const LECTURE = lectureId(1, 1, 1);

let svc: Service;
let an: string;
beforeEach(async () => {
  svc = await startService();
  an = (await svc.signIn(EMAILS.learner)).accessToken;
});
afterEach(() => svc.close());

const access = async (): Promise<Json> =>
  (await svc.api('GET', `/me/lectures/${LECTURE}/quiz-access`, { token: an })).body.data;
const ask = (note?: string) =>
  svc.api('POST', '/quiz-attempt-requests', { token: an, body: { lectureId: LECTURE, note } });

/** Starts an attempt in the open window and submits it with the given answers. */
async function sit(scheduleId: string, right: boolean): Promise<Json> {
  const started = await svc.api('POST', `/exam-schedules/${scheduleId}/attempts/start`, {
    token: an,
  });
  expect(started.status).toBe(201);
  const { attempt, questions } = started.body.data;
  if (right) {
    for (const q of questions) {
      const body =
        q.type === 'fill_in'
          ? { questionId: q.questionId, selectedKeys: [], answerText: ' rtl ' }
          : q.type === 'ordering'
            ? { questionId: q.questionId, selectedKeys: ['A', 'B', 'C', 'D'] }
            : {
                questionId: q.questionId,
                selectedKeys: [q.content.includes('tổ hợp') ? 'F' : 'T'],
              };
      await svc.api('PUT', `/exam-attempts/${attempt.id}/answers`, { token: an, body });
    }
  }
  await svc.api('POST', `/exam-attempts/${attempt.id}/submit`, { token: an });
  return (await svc.api('GET', `/exam-attempts/${attempt.id}/result`, { token: an })).body.data;
}

describe('lecture quiz attempts', () => {
  it('opens a window per request, one attempt per window, and a pass completes the item', async () => {
    const before = await access();
    expect(before).toMatchObject({
      status: 'expired',
      reason: 'attempt_used',
      canRequest: true,
      attemptNo: 1,
      durationMin: 10,
    });
    const scheduleId = before.scheduleId;
    const startNow = () =>
      svc.api('POST', `/exam-schedules/${scheduleId}/attempts/start`, { token: an });
    expect((await startNow()).body.message).toBe('Retakes are not allowed for this exam');

    // Only learners with the quiz open see its schedule.
    const binh = (await svc.signIn(EMAILS.neverSignedIn)).accessToken;
    expect((await svc.api('GET', `/exam-schedules/${scheduleId}`, { token: binh })).status).toBe(
      404,
    );
    expect(
      (await svc.api('GET', `/exam-schedules/${scheduleId}`, { token: an })).body.data,
    ).toMatchObject({ type: 'in_course', lectureId: LECTURE, durationMin: 10 });

    expect((await ask()).body.data).toMatchObject({ status: 'window_open', attemptNo: 2 });
    expect(await access()).toMatchObject({ status: 'window_open', scheduleId });
    const failed = await sit(scheduleId, false);
    expect(failed.attempt).toMatchObject({ status: 'graded', scoreRaw: 0, passed: false });
    // The window is spent by the attempt.
    expect(await access()).toMatchObject({ reason: 'attempt_used', canRequest: true });
    expect((await startNow()).status).toBe(403);

    await ask();
    const passed = await sit(scheduleId, true);
    expect(passed.attempt).toMatchObject({ status: 'graded', scoreRaw: 10, passed: true });
    expect(await access()).toMatchObject({ status: 'completed', canRequest: false });
    expect((await ask()).status).toBe(409);

    // The result page finds the quiz from the schedule.
    const bySchedule = await svc.api('GET', `/me/quiz-access?scheduleId=${scheduleId}`, {
      token: an,
    });
    expect(bySchedule.body.data).toMatchObject({ lectureId: LECTURE, status: 'completed' });
  });

  it('asks a teacher past the automatic attempts, and waits a day after a refusal', async () => {
    const { scheduleId, autoApproveLimit } = await access();
    expect(autoApproveLimit).toBe(3);
    for (const attemptNo of [2, 3]) {
      expect((await ask()).body.data).toMatchObject({ status: 'window_open', attemptNo });
      await sit(scheduleId, false);
    }
    const fourth = await ask('Em xin thêm một lượt.');
    expect(fourth.body.data).toMatchObject({ status: 'awaiting_owner', attemptNo: 4 });
    expect(await access()).toMatchObject({ reason: 'awaiting_owner', canRequest: false });

    // A teacher refuses (the staff side is not served here, so the record is changed directly).
    const request = svc.ctx.db.learning.quizRequests.find((r) => r.attemptNo === 4)!;
    Object.assign(request, {
      status: 'denied',
      resolution: 'denied',
      resolverNote: 'Xem lại bài giảng trước.',
      resolvedAt: svc.clock.now(),
    });
    const cooling = await access();
    expect(cooling).toMatchObject({ status: 'denied', reason: 'cooldown', canRequest: false });
    expect(Date.parse(cooling.cooldownUntil)).toBe(svc.clock.now() + 24 * 3600 * 1000);
    expect((await ask()).status).toBe(409);

    svc.clock.advance(24 * 3600);
    an = (await svc.signIn(EMAILS.learner)).accessToken;
    expect(await access()).toMatchObject({
      status: 'denied',
      reason: 'denied',
      canRequest: true,
      cooldownUntil: null,
      resolverNote: 'Xem lại bài giảng trước.',
    });
    expect((await ask()).body.data).toMatchObject({ status: 'awaiting_owner', attemptNo: 5 });
  });
});
