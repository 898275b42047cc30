import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { courseId, lectureId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Reply, type Service } from './harness.js';

const VERILOG = courseId(1);
const L = {
  overview: lectureId(1, 1, 1),
  dataTypes: lectureId(1, 1, 2),
  combinational: lectureId(1, 1, 3),
  sequential: lectureId(1, 2, 1),
  fsm: lectureId(1, 2, 2),
  testbench: lectureId(1, 3, 1),
};

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;
beforeAll(async () => {
  svc = await startService();
});
afterAll(() => svc.close());

/** A learner of the Verilog course, with the calls the lecture page makes. */
async function learner(email: string) {
  const token = (await svc.signIn(email)).accessToken;
  const curriculum = async () =>
    (await svc.api('GET', `/me/courses/${VERILOG}`, { token })).body.data;
  const enrollmentId: string = (await curriculum()).enrollment.id;
  const lectures = async (): Promise<Json[]> =>
    (await curriculum()).chapters.flatMap((c: Json) => c.lectures);
  const lecture = (id: string) =>
    svc.api('GET', `/me/courses/${VERILOG}/lectures/${id}`, { token });
  const items = async (id: string): Promise<Json[]> => (await lecture(id)).body.data.items;
  const watch = (mediaId: string, watchedSec: number, positionSec = watchedSec) =>
    svc.api('POST', `/enrollments/${enrollmentId}/video-progress`, {
      token,
      body: { mediaId, positionSec, watchedSec },
    });
  const read = (lectureItemId: string, event: 'opened' | 'last_page') =>
    svc.api('POST', `/enrollments/${enrollmentId}/item-progress`, {
      token,
      body: { lectureItemId, event },
    });
  const sit = (lectureIdOfQuiz: string, score: number) =>
    svc.call('POST', '/dev/quiz-attempts', { body: { email, lectureId: lectureIdOfQuiz, score } });
  const locked = async (id: string) => (await lectures()).find((l) => l.id === id)!;
  return { token, enrollmentId, curriculum, lectures, lecture, items, watch, read, sit, locked };
}

describe('unlock rules as progress is reported', () => {
  it('opens the course one lecture at a time and says what is missing', async () => {
    const binh = await learner(EMAILS.neverSignedIn);
    const before = await binh.lectures();
    expect(before.map((l) => l.locked)).toEqual([false, true, true, true, true, true, true]);
    const [video, slides] = await binh.items(L.overview);
    expect(before[1].lockReason).toEqual({
      kind: 'item',
      lectureId: L.overview,
      itemId: video.id,
      itemTitle: 'Quy trình thiết kế từ RTL đến GDSII',
      requirement: { kind: 'watch', met: false, target: 80, current: 0 },
    });
    expect(before[2].lockReason).toEqual({
      kind: 'previous_lecture',
      lectureId: L.dataTypes,
      lectureTitle: 'Kiểu dữ liệu và toán tử trong Verilog',
    });
    // Items inside an open lecture follow one another.
    expect(slides.lock).toMatchObject({ open: false, reason: { kind: 'item', itemId: video.id } });

    // 10 s of 24 s: 41 %, nothing done yet.
    const partial = await binh.watch(video.mediaId, 10);
    expect(partial.body.data).toMatchObject({
      percent: 41,
      completed: false,
      completedItemIds: [],
    });
    expect((await binh.locked(L.dataTypes)).lockReason.requirement).toMatchObject({ current: 41 });

    // 20 s in all: the video is done, the slides open, the next lecture still waits on them.
    const done = await binh.watch(video.mediaId, 10, 20);
    expect(done.body.data).toMatchObject({ completed: true, completedItemIds: [video.id] });
    const [, slidesNow] = await binh.items(L.overview);
    expect(slidesNow.lock).toMatchObject({
      open: true,
      done: false,
      requirements: [{ kind: 'open', met: false }],
    });
    expect((await binh.locked(L.dataTypes)).lockReason).toMatchObject({
      itemId: slides.id,
      requirement: { kind: 'open', met: false },
    });

    const opened = await binh.read(slides.id, 'opened');
    expect(opened.body.data.completedItemIds).toEqual([slides.id]);
    const after = await binh.lectures();
    expect(after.map((l) => l.locked)).toEqual([false, false, true, true, true, true, true]);
    expect(after[0]).toMatchObject({ completed: true, progressPercent: 100 });
    expect((await binh.curriculum()).course.progress).toEqual({
      percent: 14,
      completedLectures: 1,
      totalLectures: 7,
    });
  });

  it('separates video completion at 80 % from a stricter watch rule and needs the last page', async () => {
    // The demo learner is half-way through a lecture whose video needs 90 %
    // and whose handbook must be read to the end.
    const an = await learner(EMAILS.learner);
    const [video, handbook] = await an.items(L.dataTypes);
    expect(video).toMatchObject({ positionSec: 12, videoCompleted: false });

    const cases = [
      { add: 7, percent: 79, completed: false, watchMet: false },
      { add: 1, percent: 83, completed: true, watchMet: false },
      { add: 2, percent: 91, completed: true, watchMet: true },
      // Reports never count more than the whole video.
      { add: 500, percent: 100, completed: true, watchMet: true },
    ];
    for (const c of cases) {
      const reply = await an.watch(video.mediaId, c.add, 5);
      expect(reply.body.data, `after +${c.add} s`).toMatchObject({
        percent: c.percent,
        completed: c.completed,
      });
      const [now] = await an.items(L.dataTypes);
      expect(now.lock.requirements[0].met, `watch rule after +${c.add} s`).toBe(c.watchMet);
      expect(now.videoCompleted).toBe(c.completed);
    }
    const [, handbookNow] = await an.items(L.dataTypes);
    expect(handbookNow.lock.requirements).toEqual([{ kind: 'last_page', met: false }]);

    await an.read(handbook.id, 'opened');
    expect((await an.locked(L.combinational)).locked).toBe(true);
    const lastPage = await an.read(handbook.id, 'last_page');
    expect(lastPage.body.data.completedItemIds).toEqual([handbook.id]);
    expect((await an.locked(L.combinational)).locked).toBe(false);
  });

  it('waits for the unlocking quiz score, by the best attempt', async () => {
    const binh = await learner(EMAILS.neverSignedIn);
    // Finish what is left of chapter 1 (the first lecture was done above).
    for (const id of [L.dataTypes, L.combinational]) {
      for (const item of await binh.items(id)) {
        if (item.itemType === 'video') await binh.watch(item.mediaId, 24);
        if (item.itemType === 'document') await binh.read(item.id, 'last_page');
        if (item.itemType === 'quiz') await binh.sit(id, 5);
      }
    }
    expect((await binh.locked(L.sequential)).locked).toBe(false);

    // Only the quiz gates the next lecture here: video and slides can wait.
    const steps: { score: number; open: boolean; requirement: Json }[] = [
      {
        score: 6.5,
        open: false,
        requirement: { kind: 'pass', met: false, minScore: 7, score: 6.5 },
      },
      { score: 4, open: false, requirement: { kind: 'pass', met: false, minScore: 7, score: 6.5 } },
      { score: 7, open: true, requirement: null },
    ];
    const quiz = (await binh.items(L.sequential)).find((i) => i.itemType === 'quiz')!;
    for (const step of steps) {
      await binh.sit(L.sequential, step.score);
      const fsm = await binh.locked(L.fsm);
      expect(fsm.locked, `after ${step.score}`).toBe(!step.open);
      if (step.requirement) {
        expect(fsm.lockReason).toMatchObject({ itemId: quiz.id, requirement: step.requirement });
      }
    }
    const [, , quizNow] = await binh.items(L.sequential);
    expect(quizNow.lock).toMatchObject({
      done: true,
      state: 'done',
      attempts: { used: 3, allowed: 3 },
    });
  });

  it('refuses locked content with CONTENT_LOCKED', async () => {
    const an = await learner(EMAILS.learner);
    const locked = (await an.lectures()).find((l) => l.id === L.testbench)!;
    expect(locked.locked).toBe(true);
    const lockedVideo = locked.items.find((i: Json) => i.itemType === 'video');
    // The curriculum does not hand out media ids; take it from the store.
    const mediaId = [...svc.ctx.db.learning.items.values()].find(
      (i) => String(i.id) === lockedVideo.id,
    )!.mediaId!;

    const calls: [string, string, unknown?][] = [
      ['GET', `/me/courses/${VERILOG}/lectures/${L.testbench}`],
      ['POST', `/enrollments/${an.enrollmentId}/lecture-progress`, { lectureId: L.testbench }],
      [
        'PATCH',
        `/enrollments/${an.enrollmentId}/lecture-progress/${L.testbench}`,
        { progressPercent: 50 },
      ],
      [
        'POST',
        `/enrollments/${an.enrollmentId}/video-progress`,
        { mediaId, positionSec: 1, watchedSec: 1 },
      ],
      [
        'POST',
        `/enrollments/${an.enrollmentId}/item-progress`,
        { lectureItemId: locked.items[1].id, event: 'opened' },
      ],
      ['GET', `/media/${mediaId}/playback`],
      ['GET', `/me/lectures/${L.sequential}/quiz-access`],
    ];
    for (const [method, path, body] of calls) {
      const reply: Reply = await svc.api(method, path, { token: an.token, body });
      expect([reply.status, reply.body.code], `${method} ${path}`).toEqual([403, 'CONTENT_LOCKED']);
    }
  });

  it("keeps another learner's enrollment out of reach", async () => {
    const an = await learner(EMAILS.learner);
    const binh = await learner(EMAILS.neverSignedIn);
    const reply = await svc.api('POST', `/enrollments/${an.enrollmentId}/video-progress`, {
      token: binh.token,
      body: { mediaId: 'x', positionSec: 1, watchedSec: 1 },
    });
    expect(reply.status).toBe(404);
  });
});

describe('lecture progress reports', () => {
  it('raises the shown percentage but leaves completion to the rules', async () => {
    const an = await learner(EMAILS.learner);
    const patch = (body: unknown) =>
      svc.api('PATCH', `/enrollments/${an.enrollmentId}/lecture-progress/${L.combinational}`, {
        token: an.token,
        body,
      });
    expect((await patch({ progressPercent: 50 })).body.data).toMatchObject({
      progressPercent: 50,
      completed: false,
    });
    // A lower report does not lower it, and the client's claim of completion is not enough.
    expect((await patch({ progressPercent: 30 })).body.data.progressPercent).toBe(50);
    expect((await patch({ completed: true, progressPercent: 100 })).body.data).toMatchObject({
      progressPercent: 99,
      completed: false,
    });
    expect((await patch({ completed: true, progressPercent: 40 })).status).toBe(400);
  });
});
