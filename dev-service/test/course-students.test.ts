// A course's learners and one learner's progress as teachers read them. The learner's own course
// page is the yardstick: the figures a teacher sees must be the ones the learner meets.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ORG_IDS } from '../src/store/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;
let owner: string;
let foreign: string;
let anToken: string;
let an: string;
let binh: string;

const VERILOG = courseId(1);
const ANALOG = courseId(2); // An's grant ran out ten days ago
const DRAFT = courseId(5); // never published; An holds a grant
const BASICS = courseId(7); // An's grant was withdrawn
const SAO_MAI = courseId(8);

async function staffToken(email: string, orgId: string): Promise<string> {
  const session = await svc.signIn(email);
  return (await svc.api('POST', '/auth/context', { token: session.accessToken, body: { orgId } }))
    .body.data.accessToken;
}

beforeAll(async () => {
  svc = await startService();
  owner = await staffToken(EMAILS.owner, ORG_IDS.bachKhoa);
  foreign = await staffToken(EMAILS.twoOrgTeacher, ORG_IDS.saoMai);
  anToken = (await svc.signIn(EMAILS.learner)).accessToken;
  an = svc.ctx.db.findUserByEmail(EMAILS.learner)!.id;
  binh = svc.ctx.db.findUserByEmail(EMAILS.neverSignedIn)!.id;
});
afterAll(() => svc.close());

async function read(path: string, token = owner): Promise<Json> {
  const reply = await svc.api('GET', path, { token });
  if (reply.status !== 200)
    throw new Error(`${path}: ${reply.status} ${JSON.stringify(reply.body)}`);
  return reply.body.data;
}

describe('students of a course', () => {
  it('lists each learner once with the progress their own course page shows', async () => {
    const rows: Json[] = await read(`/courses/${VERILOG}/students`);
    expect(rows.map((r) => r.studentId).sort()).toEqual([an, binh].sort());
    const mine = (await read(`/me/courses/${VERILOG}`, anToken)).course.progress;
    const row = rows.find((r) => r.studentId === an);
    expect(row).toMatchObject({
      studentName: svc.ctx.db.findUserByEmail(EMAILS.learner)!.fullName,
      studentEmail: EMAILS.learner,
      isActive: true,
      type: 'purchase',
      completedLectures: mine.completedLectures,
      totalLectures: mine.totalLectures,
    });
    expect(row.completedLectures).toBeGreaterThan(0);
    expect(row.termEnd).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });

  it.each([
    ['withdrawn', BASICS, 'revoked'],
    ['ran out', ANALOG, 'expired'],
  ])('keeps a learner whose access %s, marked inactive', async (_, course, status) => {
    const rows: Json[] = await read(`/courses/${course}/students`);
    expect(rows.find((r) => r.studentId === an)).toMatchObject({ isActive: false, status });
  });

  it('answers a course of another organization like an unknown one', async () => {
    for (const [path, token] of [
      [`/courses/${SAO_MAI}/students`, owner],
      [`/courses/${VERILOG}/students`, foreign],
      [`/courses/${VERILOG}/students/${an}`, foreign],
    ] as const) {
      expect((await svc.api('GET', path, { token })).status, path).toBe(404);
    }
  });
});

describe('one learner in a course', () => {
  it('walks the published lectures in course order with what was done in each', async () => {
    const progress = await read(`/courses/${VERILOG}/students/${an}`);
    const page = await read(`/me/courses/${VERILOG}`, anToken);
    const expected = (page.chapters as Json[]).map((c) => ({
      id: c.id,
      lectures: (c.lectures as Json[]).map((l) => l.id),
    }));
    expect(
      (progress.chapters as Json[]).map((c) => ({
        id: c.id,
        lectures: (c.lectures as Json[]).map((l) => l.id),
      })),
    ).toEqual(expected);
    expect(progress.student.studentId).toBe(an);

    const lectures = (progress.chapters as Json[]).flatMap((c) => c.lectures as Json[]);
    const done = lectures.filter((l) => l.completed);
    expect(done.length).toBe(page.course.progress.completedLectures);
    for (const lecture of done) {
      expect(lecture.progressPercent).toBe(100);
      expect(lecture.completedAt).not.toBeNull();
    }
    const items = lectures.flatMap((l) => l.items as Json[]);
    const watched = items.find((i) => i.itemType === 'video' && i.videoWatchedSec > 0);
    expect(watched).toBeDefined();
    expect(watched.durationSec).toBeGreaterThan(0);
    expect(
      items.some((i) => i.itemType === 'document' && i.documentViews > 0 && i.lastViewedAt),
    ).toBe(true);
  });

  it('lists every attempt at a quiz, including one still under way', async () => {
    const { learning, exams } = svc.ctx.db;
    const lectures = learning.courseLectures(VERILOG);
    const quizItem = lectures
      .flatMap((l) => learning.itemsOf(l.id))
      .find((i) => i.itemType === 'quiz' && i.quizId)!;
    const quiz = learning.quizzes.get(quizItem.quizId!)!;
    const started = svc.ctx.clock.now();
    exams.attempts.set('attempt-under-way', {
      id: 'attempt-under-way',
      scheduleId: quiz.scheduleId,
      userId: binh,
      status: 'in_progress',
      startedAt: started,
      submittedAt: null,
      questionIds: [],
      optionOrder: {},
      answers: new Map(),
      grades: new Map(),
      scoreRaw: null,
      scorePercent: null,
      passed: null,
      quizRequestId: null,
    });
    learning.quizAttempts.push({
      id: 'attempt-recorded',
      userId: binh,
      quizId: quiz.id,
      lectureId: quizItem.lectureId,
      score: 9,
      submittedAt: started - 60_000,
    });
    try {
      const progress = await read(`/courses/${VERILOG}/students/${binh}`);
      const item = (progress.chapters as Json[])
        .flatMap((c) => c.lectures as Json[])
        .flatMap((l) => l.items as Json[])
        .find((i) => i.id === quizItem.id);
      expect(item.attempts).toEqual([
        {
          id: 'attempt-recorded',
          status: 'graded',
          startedAt: new Date(started - 60_000).toISOString(),
          submittedAt: new Date(started - 60_000).toISOString(),
          scoreRaw: 9,
          scorePercent: 90,
          passed: true,
        },
        {
          id: 'attempt-under-way',
          status: 'in_progress',
          startedAt: new Date(started).toISOString(),
          submittedAt: null,
          scoreRaw: null,
          scorePercent: null,
          passed: null,
        },
      ]);
    } finally {
      exams.attempts.delete('attempt-under-way');
      learning.quizAttempts.splice(
        learning.quizAttempts.findIndex((a) => a.id === 'attempt-recorded'),
        1,
      );
    }
  });

  it('counts an item a teacher marked done in the learner progress', async () => {
    const { learning } = svc.ctx.db;
    const before = await read(`/courses/${VERILOG}/students/${binh}`);
    const first = (before.chapters as Json[])[0].lectures[0];
    expect(first.completed).toBe(false);
    const locks = await read(`/courses/${VERILOG}/lock-students/${binh}`);
    const required = learning.itemsOf(first.id).filter((i) => i.isRequired);
    for (const item of required) {
      const reply = await svc.api('POST', `/enrollments/${locks.enrollmentId}/item-overrides`, {
        token: owner,
        body: { lectureItemId: item.id, reason: 'Đã kiểm tra trên lớp' },
      });
      expect(reply.status).toBe(201);
    }
    const after = await read(`/courses/${VERILOG}/students/${binh}`);
    expect(after.chapters[0].lectures[0]).toMatchObject({ completed: true, progressPercent: 100 });
    expect(after.chapters[0].lectures[0].completedAt).not.toBeNull();
    expect(after.student.completedLectures).toBe(before.student.completedLectures + 1);
    const row = ((await read(`/courses/${VERILOG}/students`)) as Json[]).find(
      (r) => r.studentId === binh,
    );
    expect(row.completedLectures).toBe(after.student.completedLectures);
  });

  it('shows no lectures of a course that is not published', async () => {
    const progress = await read(`/courses/${DRAFT}/students/${an}`);
    expect(progress.chapters).toEqual([]);
    expect(progress.student).toMatchObject({ completedLectures: 0, totalLectures: 0 });
  });

  it('refuses a learner without a grant on the course', async () => {
    const stranger = svc.ctx.db.findUserByEmail(EMAILS.awaitingApproval)!.id;
    for (const id of [stranger, 'f0000000-0000-4000-8000-00000000beef']) {
      expect(
        (await svc.api('GET', `/courses/${VERILOG}/students/${id}`, { token: owner })).status,
      ).toBe(404);
    }
  });
});
