import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { examScheduleId, questionId } from '../src/exams/seed.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

const SCHEDULE = {
  upcoming: examScheduleId(101),
  sixTypes: examScheduleId(102),
  running: examScheduleId(103),
  ended: examScheduleId(104),
  oneMinute: examScheduleId(105),
  essay: examScheduleId(106),
  usedUp: examScheduleId(107),
};
const Q = {
  single: questionId(1),
  multi: questionId(2),
  trueFalse: questionId(3),
  ordering: questionId(4),
  fillIn: questionId(5),
  essay: questionId(6),
};

let svc: Service;
let an: string;
let binh: string;
let teacher: string;

beforeAll(async () => {
  svc = await startService();
  an = (await svc.signIn(EMAILS.learner)).accessToken;
  binh = (await svc.signIn(EMAILS.neverSignedIn)).accessToken;
  // vo.lan teaches in Bách khoa only, so the sign-in lands in that workspace.
  teacher = (await svc.signIn(EMAILS.staffWithLinked)).accessToken;
});
afterAll(() => svc.close());
beforeEach(async () => {
  await svc.call('POST', '/dev/fail-saves?count=0');
});

const start = (token: string, scheduleId: string) =>
  svc.api('POST', `/exam-schedules/${scheduleId}/attempts/start`, { token });
const mine = async (token: string, scheduleId: string) =>
  (await svc.api('GET', `/exam-schedules/${scheduleId}/attempts/me`, { token })).body.data;
const save = (token: string, attemptId: string, body: Json) =>
  svc.api('PUT', `/exam-attempts/${attemptId}/answers`, { token, body });
const submit = (token: string, attemptId: string) =>
  svc.api('POST', `/exam-attempts/${attemptId}/submit`, { token });
const result = async (token: string, attemptId: string) =>
  (await svc.api('GET', `/exam-attempts/${attemptId}/result`, { token })).body.data;
const byId = (questions: Json[]) =>
  Object.fromEntries(questions.map((q: Json) => [q.questionId, q]));

describe('learner exam list', () => {
  it('lists the assigned exams in every state with their attempts', async () => {
    const list = (await svc.api('GET', '/me/exam-schedules?limit=100', { token: an })).body.data;
    const ids = list.map((s: Json) => s.id);
    expect(ids).toEqual(expect.arrayContaining(Object.values(SCHEDULE)));
    expect(list.find((s: Json) => s.id === SCHEDULE.oneMinute)).toMatchObject({
      durationMin: 1,
      testName: 'Kiểm tra nhanh một phút',
      type: 'centralized',
    });
    // Quizzes are reached through their lectures, not the exam list.
    expect(list.every((s: Json) => s.type === 'centralized')).toBe(true);

    expect((await mine(an, SCHEDULE.running)).attempt.status).toBe('in_progress');
    expect((await mine(an, SCHEDULE.ended)).attempt).toMatchObject({
      status: 'graded',
      scoreRaw: 8,
      scorePercent: 80,
      passed: true,
    });
    expect(await mine(an, SCHEDULE.sixTypes)).toBeNull();
  });
});

describe('attempt rules', () => {
  it.each([
    ['an upcoming exam', SCHEDULE.upcoming, 422, 'Exam is not currently ongoing'],
    ['an ended exam', SCHEDULE.ended, 422, 'Exam is not currently ongoing'],
    ['a second running attempt', SCHEDULE.running, 409, 'Already have an in-progress attempt'],
    ['no attempt left', SCHEDULE.usedUp, 403, 'Retakes are not allowed for this exam'],
    ['an unknown schedule', examScheduleId(999), 404, 'Schedule not found'],
    ['as staff', SCHEDULE.sixTypes, 404, 'Schedule not found', () => teacher],
  ])('refuses to start %s', async (_name, id, status, message, who = () => an) => {
    const reply = await start(who(), id);
    expect(reply.status).toBe(status);
    expect(reply.body.message).toBe(message);
  });

  it('keeps attempts to their owner', async () => {
    const attempt = (await mine(an, SCHEDULE.running)).attempt;
    for (const call of [
      save(binh, attempt.id, { questionId: questionId(7), selectedKeys: ['A'] }),
      submit(binh, attempt.id),
      svc.api('GET', `/exam-attempts/${attempt.id}/result`, { token: binh }),
    ]) {
      expect((await call).body.message).toBe('Not your attempt');
    }
    const unknown = await submit(an, '00000000-0000-4000-8000-000000000000');
    expect([unknown.status, unknown.body.message]).toEqual([404, 'Attempt not found']);
  });

  it('grants one more attempt through a teacher after an extra-attempt request', async () => {
    const ask = () =>
      svc.api('POST', '/exam-attempt-requests', {
        token: an,
        body: { scheduleId: SCHEDULE.usedUp },
      });
    expect((await ask()).status).toBe(201);
    expect((await ask()).status).toBe(409);
    const me = (await svc.api('GET', '/me', { token: an })).body.data;
    const granted = await svc.api(
      'POST',
      `/exam-schedules/${SCHEDULE.usedUp}/student-grants/${me.id}`,
      { token: teacher },
    );
    expect(granted.status).toBe(201);
    expect((await start(an, SCHEDULE.usedUp)).status).toBe(201);
  });
});

describe('question media', () => {
  it('opens an attachment to a learner once an attempt shows it', async () => {
    // Slides that hocvien.binh has not reached in the course yet.
    const fileUrl = async () => {
      const sheet = await mine(binh, SCHEDULE.sixTypes);
      const mediaId =
        sheet?.questions.find((q: Json) => q.questionId === Q.ordering).media[0].mediaId ??
        svc.ctx.db.exams.questions.get(Q.ordering)!.media[0]!.mediaId;
      return (await svc.api('GET', `/media/${mediaId}/file-url`, { token: binh })).status;
    };
    expect(await fileUrl()).toBe(403);
    await start(binh, SCHEDULE.sixTypes);
    expect(await fileUrl()).toBe(200);
  });
});

describe('sitting the six-type exam', () => {
  let sheet: Json;
  beforeAll(async () => {
    const reply = await start(an, SCHEDULE.sixTypes);
    expect(reply.status).toBe(201);
    sheet = reply.body.data;
  });

  it('hands out questions without anything that gives the answer away', () => {
    const text = JSON.stringify(sheet);
    for (const leak of ['correct', 'explanation', 'answerData', 'isCorrect']) {
      expect(text).not.toContain(leak);
    }
    const q = byId(sheet.questions);
    expect(q[Q.fillIn].options).toEqual([]);
    expect(q[Q.essay].options).toEqual([]);
    expect(q[Q.trueFalse].options.map((o: Json) => o.optionKey)).toEqual(['T', 'F']);
    // Ordering items never arrive in their correct order.
    expect(q[Q.ordering].options.map((o: Json) => o.optionKey)).not.toEqual(['A', 'B', 'C', 'D']);
    expect(q[Q.single].media).toEqual([{ mediaId: expect.any(String), mediaType: 'video' }]);
    expect(sheet.attempt).toMatchObject({ status: 'in_progress', scoreRaw: null, passed: null });
  });

  it('keeps the last save of each question and shows saved answers on re-entry', async () => {
    const id = sheet.attempt.id;
    const saves: [string, Json][] = [
      [Q.single, { selectedKeys: ['B'] }],
      [Q.single, { selectedKeys: ['A'] }],
      [Q.multi, { selectedKeys: ['A'] }],
      [Q.multi, { selectedKeys: ['C', 'A'] }],
      [Q.trueFalse, { selectedKeys: ['F'] }],
      [Q.ordering, { selectedKeys: ['A', 'B', 'C', 'D'] }],
      [Q.fillIn, { selectedKeys: [], answerText: 'Module' }],
      [Q.fillIn, { selectedKeys: [], answerText: '  MODULE ' }],
      [Q.essay, { selectedKeys: [], answerText: 'Moore: đầu ra theo trạng thái.\nMealy: …' }],
    ];
    for (const [questionId, body] of saves) {
      expect((await save(an, id, { questionId, ...body })).status).toBe(200);
    }
    const q = byId((await mine(an, SCHEDULE.sixTypes)).questions);
    expect(q[Q.single].answerJson).toEqual({ selectedKeys: ['A'] });
    expect(q[Q.multi].answerJson).toEqual({ selectedKeys: ['C', 'A'] });
    expect(q[Q.fillIn].answerJson).toEqual({ selectedKeys: [], answerText: '  MODULE ' });
    expect(q[Q.essay].answerJson.answerText).toContain('\nMealy');

    // Nothing is graded while the attempt runs.
    const running = await result(an, id);
    expect(running.questions.every((x: Json) => x.isCorrect === null && x.score === null)).toBe(
      true,
    );
    expect(
      (await svc.api('GET', `/exam-attempts/${id}/related-content`, { token: an })).body.data,
    ).toEqual({ tagGroups: [] });
  });

  it.each([
    ['a question outside the attempt', { questionId: questionId(7), selectedKeys: ['A'] }, 404],
    ['an unknown option key', { questionId: Q.single, selectedKeys: ['Z'] }, 422],
    ['keys that are not a list', { questionId: Q.single, selectedKeys: 'A' }, 400],
  ])('refuses a save of %s', async (_name, body, status) => {
    expect((await save(an, sheet.attempt.id, body)).status).toBe(status);
  });

  it('refuses review requests until submitted, then only once', async () => {
    const id = sheet.attempt.id;
    const ask = () =>
      svc.api('POST', `/exam-attempts/${id}/review-requests`, {
        token: an,
        body: { type: 'review' },
      });
    const early = await ask();
    expect([early.status, early.body.message]).toEqual([
      422,
      'Only submitted attempts can be reviewed',
    ]);
    expect((await submit(an, id)).status).toBe(200);
    expect((await ask()).status).toBe(201);
    const again = await ask();
    expect([again.status, again.body.message]).toEqual([
      409,
      'A review request already exists for this attempt',
    ]);
  });

  it('grades every type but the essay, and scores once a grader has acted', async () => {
    const id = sheet.attempt.id;
    const submitted = await result(an, id);
    expect(submitted.attempt).toMatchObject({ status: 'submitted', scoreRaw: null, passed: null });
    const q = byId(submitted.questions);
    expect(
      Object.fromEntries(Object.entries(Q).map(([name, qid]) => [name, q[qid].isCorrect])),
    ).toEqual({
      single: true,
      multi: true,
      trueFalse: false,
      ordering: true,
      fillIn: true,
      essay: null,
    });
    expect(JSON.stringify(submitted)).not.toContain('correctKeys');

    const grade = (score: number) =>
      svc.api('POST', `/exam-attempts/${id}/questions/${Q.essay}/grade`, {
        token: teacher,
        body: { score },
      });
    expect((await grade(11)).status).toBe(400);
    expect(
      (
        await svc.api('POST', `/exam-attempts/${id}/questions/${Q.essay}/grade`, {
          token: an,
          body: { score: 10 },
        })
      ).status,
    ).toBe(403);
    expect((await grade(7)).status).toBe(200);
    const graded = await result(an, id);
    // (10 + 10 + 0 + 10 + 10 + 7) / 6
    expect(graded.attempt).toMatchObject({
      status: 'graded',
      scoreRaw: 7.83,
      scorePercent: 78,
      passed: true,
    });
    expect(graded.tagScores).toEqual(
      expect.arrayContaining([
        expect.objectContaining({ tagName: 'Verilog', correctCount: 2, totalCount: 3 }),
      ]),
    );
    const related = (await svc.api('GET', `/exam-attempts/${id}/related-content`, { token: an }))
      .body.data.tagGroups;
    expect(related.map((g: Json) => g.scorePercent)).toEqual(
      [...related.map((g: Json) => g.scorePercent)].sort((a, b) => a - b),
    );
    expect(related[0].items[0]).toMatchObject({ contentType: 'course', chapterName: null });
  });

  it('refuses saves and a second submit once submitted', async () => {
    const id = sheet.attempt.id;
    const late = await save(an, id, { questionId: Q.single, selectedKeys: ['B'] });
    expect([late.status, late.body.message]).toEqual([409, 'Attempt not in progress']);
    const twice = await submit(an, id);
    expect([twice.status, twice.body.message]).toEqual([409, 'Attempt already submitted']);
  });
});

describe('deadline', () => {
  it('accepts saves through the grace period, then closes the attempt at its deadline', async () => {
    const sheet = (await start(binh, SCHEDULE.oneMinute)).body.data;
    const id = sheet.attempt.id;
    const [first, second] = sheet.questions.map((q: Json) => q.questionId);
    expect(Date.parse(sheet.attempt.deadlineAt) - Date.parse(sheet.attempt.startedAt)).toBe(60_000);
    svc.clock.advance(60 + 29);
    expect((await save(binh, id, { questionId: first, selectedKeys: ['T'] })).status).toBe(200);
    svc.clock.advance(2);
    const late = await save(binh, id, { questionId: second, selectedKeys: ['T'] });
    expect([late.status, late.body.message]).toEqual([409, 'Attempt not in progress']);

    const closed = (await mine(binh, SCHEDULE.oneMinute)).attempt;
    expect(closed).toMatchObject({ status: 'graded', submittedAt: sheet.attempt.deadlineAt });
    // The save inside the grace counted, the refused one did not.
    const q = byId((await result(binh, id)).questions);
    expect(q[first].answerJson).toEqual({ selectedKeys: ['T'] });
    expect(q[second].answerJson).toBeNull();
    expect((await submit(binh, id)).body.message).toBe('Attempt already submitted');
  });
});

describe('fail-saves switch', () => {
  it.each([
    ['by count', '?count=2', [503, 503, 200], 0],
    ['for a while', '?seconds=10', [503, 503, 200], 10],
  ])('makes saves fail %s', async (_name, query, statuses, advance) => {
    const sheet = (await start(binh, SCHEDULE.essay)).body.data;
    const body = { questionId: sheet.questions[0].questionId, selectedKeys: [], answerText: 'x' };
    expect((await svc.call('POST', `/dev/fail-saves${query}`)).status).toBe(200);
    const seen = [];
    seen.push((await save(binh, sheet.attempt.id, body)).status);
    seen.push((await save(binh, sheet.attempt.id, body)).status);
    svc.clock.advance(advance);
    seen.push((await save(binh, sheet.attempt.id, body)).status);
    expect(seen).toEqual(statuses);
    await submit(binh, sheet.attempt.id);
  });

  it('is gone when the development endpoints are off', async () => {
    const off = await startService({ config: { devEndpoints: false } });
    try {
      expect((await off.call('POST', '/dev/fail-saves?count=1')).status).toBe(404);
    } finally {
      await off.close();
    }
  });
});
