import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { examScheduleId, questionId } from '../src/exams/seed.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

// Two essays (6: digital circuits, 14: Verilog) and one single choice (7, digital circuits,
// right answer B).
const ESSAY = examScheduleId(106);
const ESSAY_A = questionId(6);
const ESSAY_B = questionId(14);
const CHOICE = questionId(7);

let svc: Service;
let an: string;
let binh: string;
let owner: string;
let teacher: string;
let anId: string;
let submittedId: string;
let runningId: string;

const start = async (token: string) => {
  const reply = await svc.api('POST', `/exam-schedules/${ESSAY}/attempts/start`, { token });
  if (reply.status !== 201) throw new Error(JSON.stringify(reply.body));
  return reply.body.data.attempt.id as string;
};
const results = async (query = '') => {
  const reply = await svc.api('GET', `/exam-schedules/${ESSAY}/results?limit=100${query}`, {
    token: teacher,
  });
  expect(reply.status).toBe(200);
  return reply.body.data;
};
const grade = (attemptId: string, qid: string, score: number, token = teacher) =>
  svc.api('POST', `/exam-attempts/${attemptId}/questions/${qid}/grade`, {
    token,
    body: { score },
  });
const scoreNotices = async (token: string) =>
  (await svc.api('GET', '/notifications?limit=100', { token })).body.data.filter(
    (n: Json) => n.title === 'Có điểm bài thi',
  );

beforeAll(async () => {
  svc = await startService();
  an = (await svc.signIn(EMAILS.learner)).accessToken;
  binh = (await svc.signIn(EMAILS.neverSignedIn)).accessToken;
  owner = (await svc.signIn(EMAILS.owner)).accessToken;
  teacher = (await svc.signIn(EMAILS.staffWithLinked)).accessToken;
  anId = svc.ctx.db.findUserByEmail(EMAILS.learner)!.id;

  // hocvien.an answers everything and hands in; hocvien.binh is still writing.
  submittedId = await start(an);
  const save = (questionId: string, body: Json) =>
    svc.api('PUT', `/exam-attempts/${submittedId}/answers`, {
      token: an,
      body: { questionId, ...body },
    });
  await save(CHOICE, { selectedKeys: ['B'] });
  await save(ESSAY_A, { selectedKeys: [], answerText: 'Moore: đầu ra theo trạng thái.' });
  await save(ESSAY_B, { selectedKeys: [], answerText: 'module dem4(...);' });
  await svc.api('POST', `/exam-attempts/${submittedId}/submit`, { token: an });
  svc.clock.advance(60);
  runningId = await start(binh);
});
afterAll(() => svc.close());

describe('results of a schedule', () => {
  it('lists the attempts newest first with the learners named, and figures over all of them', async () => {
    const data = await results();
    expect(data.attempts.map((a: Json) => [a.id, a.status, a.studentName])).toEqual([
      [runningId, 'in_progress', expect.any(String)],
      [submittedId, 'submitted', expect.any(String)],
    ]);
    expect(data.attempts[1]).toMatchObject({
      studentId: anId,
      studentEmail: EMAILS.learner,
      scoreRaw: null,
    });
    expect(data.summary).toEqual({ attempts: 2, submitted: 1, averageScore: null, passCount: 0 });
    // Only the handed-in attempt counts; the ungraded essay is in the total but not right.
    expect(data.tagSummary).toEqual(
      expect.arrayContaining([
        {
          tagId: 'tag-vi-mach-so',
          tagName: 'Vi mạch số',
          correctCount: 1,
          totalCount: 2,
          scorePercent: 50,
        },
        {
          tagId: 'tag-verilog',
          tagName: 'Verilog',
          correctCount: 0,
          totalCount: 1,
          scorePercent: 0,
        },
      ]),
    );
    expect(data.tagSummary).toHaveLength(2);
  });

  it.each([
    { filter: 'status=in_progress', query: () => 'status=in_progress', ids: () => [runningId] },
    { filter: 'status=graded', query: () => 'status=graded', ids: () => [] },
    { filter: 'studentId', query: () => `studentId=${anId}`, ids: () => [submittedId] },
  ])('narrows the list by $filter and keeps the figures whole', async ({ query, ids }) => {
    const data = await results(`&${query()}`);
    expect(data.attempts.map((a: Json) => a.id)).toEqual(ids());
    expect(data.summary.attempts).toBe(2);
  });

  it('refuses an unknown status filter and hides the results from learners', async () => {
    expect(
      (await svc.api('GET', `/exam-schedules/${ESSAY}/results?status=done`, { token: teacher }))
        .status,
    ).toBe(400);
    expect((await svc.api('GET', `/exam-schedules/${ESSAY}/results`, { token: an })).status).toBe(
      403,
    );
  });

  it('lists one learner’s attempts across the organization’s schedules', async () => {
    const reply = await svc.api('GET', `/exam-attempts?limit=100&studentId=${anId}`, {
      token: owner,
    });
    expect(reply.status).toBe(200);
    const rows: Json[] = reply.body.data;
    expect(rows.length).toBeGreaterThan(1);
    expect(rows.every((a) => a.studentId === anId)).toBe(true);
    const schedules = new Set(rows.map((a) => a.scheduleId));
    expect(schedules.has(ESSAY)).toBe(true);
    const started = rows.map((a) => Date.parse(a.startedAt));
    expect(started).toEqual([...started].sort((a, b) => b - a));

    const onOne = await svc.api(
      'GET',
      `/exam-attempts?limit=100&studentId=${anId}&scheduleId=${ESSAY}`,
      { token: owner },
    );
    expect(onOne.body.data.map((a: Json) => a.id)).toEqual([submittedId]);
  });
});

describe('grading by hand', () => {
  it('refuses an attempt still being written and a question that is not an essay', async () => {
    const running = await grade(runningId, ESSAY_A, 5);
    expect([running.status, running.body.message]).toEqual([422, 'Attempt is still in progress']);
    const choice = await grade(submittedId, CHOICE, 5);
    expect([choice.status, choice.body.message]).toEqual([
      422,
      'Only essay questions are graded by hand',
    ]);
  });

  it('scores the attempt once the last essay is graded and tells the learner once', async () => {
    const first = await grade(submittedId, ESSAY_A, 7.5);
    expect(first.status).toBe(200);
    // One essay still open: no score yet, nothing to tell.
    expect(first.body.data).toMatchObject({ status: 'submitted', scoreRaw: null });
    expect(await scoreNotices(an)).toHaveLength(0);

    const last = await grade(submittedId, ESSAY_B, 5);
    // (7.5 + 5 + 10) / 3
    expect(last.body.data).toMatchObject({ status: 'graded', scoreRaw: 7.5, scorePercent: 75 });
    const notices = await scoreNotices(an);
    expect(notices).toHaveLength(1);
    expect(notices[0]).toMatchObject({
      category: 'score',
      actionUrl: `/exams/attempts/${submittedId}/result`,
    });
    expect(notices[0].body).toContain('7.5/10');

    // A second look at a graded essay changes the score but is no new news.
    expect((await grade(submittedId, ESSAY_B, 8)).body.data.scoreRaw).toBe(8.5);
    expect(await scoreNotices(an)).toHaveLength(1);

    const view = (await svc.api('GET', `/exam-attempts/${submittedId}/result`, { token: teacher }))
      .body.data;
    expect(view.questions.find((q: Json) => q.questionId === ESSAY_A)).toMatchObject({
      score: 7.5,
      isCorrect: true,
    });
    const figures = (await results()).summary;
    expect(figures).toEqual({ attempts: 2, submitted: 1, averageScore: 8.5, passCount: 1 });
  });

  it('stays quiet when the organization switched the score notice off', async () => {
    svc.ctx.db.exams.schedules.get(ESSAY)!.attemptLimit = 10;
    const id = await start(an);
    await svc.api('POST', `/exam-attempts/${id}/submit`, { token: an });
    const before = (await scoreNotices(an)).length;
    const off = await svc.api('PUT', '/admin/notification-events', {
      token: owner,
      body: { eventKind: 'score_available', enabled: false },
    });
    expect(off.status).toBeLessThan(300);
    await grade(id, ESSAY_A, 10);
    expect((await grade(id, ESSAY_B, 10)).body.data.status).toBe('graded');
    expect(await scoreNotices(an)).toHaveLength(before);
  });
});
