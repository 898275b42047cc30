// Unlock rules as staff set them: the course settings with a preview measured on the course's
// learners, chapter and lecture gates, and item rules. The learners' own course pages are the
// yardstick: a preview must announce exactly what they will then meet.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { testId } from '../src/exams/seed.js';
import { ORG_IDS } from '../src/store/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;
let owner: string;
let learners: string[];

beforeAll(async () => {
  svc = await startService();
  const session = await svc.signIn(EMAILS.owner);
  owner = (
    await svc.api('POST', '/auth/context', {
      token: session.accessToken,
      body: { orgId: ORG_IDS.bachKhoa },
    })
  ).body.data.accessToken;
  // The two learners of the Verilog course.
  learners = [
    (await svc.signIn(EMAILS.learner)).accessToken,
    (await svc.signIn(EMAILS.neverSignedIn)).accessToken,
  ];
});
afterAll(() => svc.close());

const call = (method: string, path: string, body?: unknown) =>
  svc.api(method, path, { token: owner, ...(body === undefined ? {} : { body }) });

async function ok(method: string, path: string, body?: unknown): Promise<Json> {
  const reply = await call(method, path, body);
  if (reply.status >= 300) throw new Error(`${method} ${path}: ${JSON.stringify(reply.body)}`);
  return reply.body.data;
}

const VERILOG = courseId(1);

/** Items each learner finds closed on the course page. */
async function lockedItems(course: string): Promise<number[]> {
  const counts: number[] = [];
  for (const token of learners) {
    const page = await svc.api('GET', `/me/courses/${course}`, { token });
    const items = (page.body.data.chapters as Json[]).flatMap((c) =>
      (c.lectures as Json[]).flatMap((l) => l.items ?? []),
    );
    counts.push(items.filter((i) => i.lock && !i.lock.open).length);
  }
  return counts;
}

describe('course settings', () => {
  it('reads the rules of every chapter, lecture and item in course order', async () => {
    const config = await ok('GET', `/courses/${VERILOG}/unlock-settings`);
    const chapters = (await ok('GET', `/courses/${VERILOG}/chapters`)) as Json[];
    expect(config.chapters.map((c: Json) => c.id)).toEqual(chapters.map((c) => c.id));
    const lectures: string[] = [];
    for (const chapter of chapters) {
      for (const l of await ok('GET', `/chapters/${chapter.id}/lectures`)) lectures.push(l.id);
    }
    expect(config.lectures.map((l: Json) => l.id)).toEqual(lectures);
    const first = config.lectures[0];
    const items = (await ok('GET', `/lectures/${first.id}/items`)) as Json[];
    expect(first.items.map((i: Json) => i.id)).toEqual(items.map((i) => i.id));
  });

  it('previews what the learners will meet, changes nothing until saved, and then they meet it', async () => {
    const { settings } = await ok('GET', `/courses/${VERILOG}/unlock-settings`);
    expect(await ok('POST', `/courses/${VERILOG}/unlock-settings/preview`, settings)).toEqual({
      studentsChecked: 2,
      studentsAffected: 0,
      newlyOpened: 0,
      newlyLocked: 0,
    });

    const locked = await lockedItems(VERILOG);
    expect(locked.every((n) => n > 0)).toBe(true);
    const free = { ...settings, progressionMode: 'free' };
    expect(await ok('POST', `/courses/${VERILOG}/unlock-settings/preview`, free)).toEqual({
      studentsChecked: 2,
      studentsAffected: 2,
      newlyOpened: locked[0]! + locked[1]!,
      newlyLocked: 0,
    });
    expect(await lockedItems(VERILOG)).toEqual(locked);

    expect(await ok('PUT', `/courses/${VERILOG}/unlock-settings`, free)).toEqual(free);
    expect(await lockedItems(VERILOG)).toEqual([0, 0]);
    expect(await ok('POST', `/courses/${VERILOG}/unlock-settings/preview`, settings)).toEqual({
      studentsChecked: 2,
      studentsAffected: 2,
      newlyOpened: 0,
      newlyLocked: locked[0]! + locked[1]!,
    });
    await ok('PUT', `/courses/${VERILOG}/unlock-settings`, settings);
    expect(await lockedItems(VERILOG)).toEqual(locked);
  });

  it.each([
    { field: 'completionVideoPct', value: 0 },
    { field: 'completionVideoPct', value: 101 },
    { field: 'quizMinScore', value: 10.5 },
    { field: 'progressionMode', value: 'random' },
  ])('refuses $field = $value', async ({ field, value }) => {
    const { settings } = await ok('GET', `/courses/${VERILOG}/unlock-settings`);
    const reply = await call('PUT', `/courses/${VERILOG}/unlock-settings`, {
      ...settings,
      [field]: value,
    });
    expect(reply.status).toBe(400);
    expect((await ok('GET', `/courses/${VERILOG}/unlock-settings`)).settings).toEqual(settings);
  });
});

describe('gates and item rules', () => {
  let serial = 0;
  /** A draft course: two chapters of two lectures each; the first lecture holds two quizzes. */
  async function course() {
    const id = (await ok('POST', '/courses', { name: `Khoá luật ${++serial}` })).id;
    const lectures: string[] = [];
    const chapters: string[] = [];
    for (const name of ['Chương 1', 'Chương 2']) {
      await ok('POST', '/chapters', { courseId: id, name });
      const chapter = (await ok('GET', `/courses/${id}/chapters`)).at(-1).id;
      chapters.push(chapter);
      for (const title of ['Bài A', 'Bài B']) {
        lectures.push((await ok('POST', '/lectures', { chapterId: chapter, title })).id);
      }
    }
    for (const n of [1, 2]) {
      await ok('POST', `/lectures/${lectures[0]}/items`, { itemType: 'quiz', quizId: testId(n) });
    }
    const video = ((await ok('GET', '/media?type=video&limit=100')) as Json[]).find(
      (m) => m.status === 'ready',
    );
    await ok('POST', `/lectures/${lectures[0]}/items`, { itemType: 'video', mediaId: video.id });
    const items = ((await ok('GET', `/lectures/${lectures[0]}/items`)) as Json[]).map((i) => i.id);
    return { id, chapters, lectures, items };
  }

  it('sets and resets chapter and lecture gates', async () => {
    const c = await course();
    await ok('PUT', `/chapters/${c.chapters[1]}/gate`, { startOpen: true });
    const gate = {
      gateOff: false,
      requireCompletion: false,
      itemProgression: null,
      onAttemptsExhausted: 'open_next',
    };
    await ok('PUT', `/lectures/${c.lectures[0]}/gate`, gate);
    let config = await ok('GET', `/courses/${c.id}/unlock-settings`);
    expect(config.chapters.map((x: Json) => x.startOpen)).toEqual([null, true]);
    expect(config.lectures.map((x: Json) => x.gate)).toEqual([gate, null, null, null]);

    await ok('DELETE', `/chapters/${c.chapters[1]}/gate`);
    await ok('DELETE', `/lectures/${c.lectures[0]}/gate`);
    config = await ok('GET', `/courses/${c.id}/unlock-settings`);
    expect(config.chapters.map((x: Json) => x.startOpen)).toEqual([null, null]);
    expect(config.lectures.map((x: Json) => x.gate)).toEqual([null, null, null, null]);
  });

  it('tells a lecture whether it is the course’s last', async () => {
    const c = await course();
    const last = await ok('GET', `/lectures/${c.lectures[3]}/unlock-rules`);
    const first = await ok('GET', `/lectures/${c.lectures[0]}/unlock-rules`);
    expect([first.last, last.last]).toEqual([false, true]);
    expect(first.lecture.items).toHaveLength(3);
    expect(first.settings).toEqual(last.settings);
  });

  it('keeps one unlocking quiz per lecture and stores each override', async () => {
    const c = await course();
    const [quizA, quizB, video] = c.items as [number, number, number];
    const rule = { isRequired: true, videoPct: null, documentRule: null, minScore: null };
    await ok('PUT', `/lecture-items/${quizA}/rules`, { ...rule, isGate: true, minScore: 8 });
    await ok('PUT', `/lecture-items/${quizB}/rules`, { ...rule, isGate: true });
    await ok('PUT', `/lecture-items/${video}/rules`, { ...rule, isRequired: false, videoPct: 90 });
    const { lecture } = await ok('GET', `/lectures/${c.lectures[0]}/unlock-rules`);
    expect(
      lecture.items.map((i: Json) => [
        i.id,
        i.isRequired,
        i.isGate,
        i.rule.videoPct,
        i.rule.minScore,
      ]),
    ).toEqual([
      [quizA, true, false, null, 8],
      [quizB, true, true, null, null],
      [video, false, false, 90, null],
    ]);
  });

  it.each([
    {
      case: 'a video as the unlocking item',
      body: { isGate: true, videoPct: null, minScore: null },
      message: 'Only a quiz can unlock the next lecture',
    },
    {
      case: 'a minimum score on a video',
      body: { videoPct: null, minScore: 7 },
      message: 'This rule does not apply to this item type',
    },
    {
      case: 'a document rule on a video',
      body: { videoPct: null, minScore: null, documentRule: 'last_page' },
      message: 'This rule does not apply to this item type',
    },
  ])('refuses $case', async ({ body, message }) => {
    const c = await course();
    const video = c.items[2]!;
    const reply = await call('PUT', `/lecture-items/${video}/rules`, {
      isRequired: true,
      documentRule: null,
      ...body,
    });
    expect([reply.status, reply.body.message]).toEqual([400, message]);
  });
});

describe('helping one learner past the locks', () => {
  const locks = async () =>
    ok(
      'GET',
      `/courses/${VERILOG}/lock-students/${svc.ctx.db.findUserByEmail(EMAILS.learner)!.id}`,
    );
  const learnerSees = async (lectureId: string) => {
    const page = await svc.api('GET', `/me/courses/${VERILOG}`, { token: learners[0]! });
    const lectures = (page.body.data.chapters as Json[]).flatMap((c) => c.lectures as Json[]);
    return lectures.find((l) => l.id === lectureId);
  };

  it('opens a closed lecture with a reason, for the learner too, until it is undone', async () => {
    const state = await locks();
    const closed = (state.lectures as Json[]).find((l) => !l.open);
    expect(closed.reason).not.toBeNull();
    expect((await learnerSees(closed.id)).locked).toBe(true);

    const path = `/enrollments/${state.enrollmentId}/lecture-unlocks`;
    expect((await call('POST', path, { lectureId: closed.id, reason: '  ' })).status).toBe(400);
    await ok('POST', path, { lectureId: closed.id, reason: 'Đã kiểm tra trực tiếp trên lớp' });
    const opened = ((await locks()).lectures as Json[]).find((l) => l.id === closed.id);
    expect(opened).toMatchObject({ open: true, via: 'manual', reason: null });
    expect((await learnerSees(closed.id)).locked).toBe(false);

    await ok('DELETE', `${path}/${closed.id}`);
    expect(((await locks()).lectures as Json[]).find((l) => l.id === closed.id).open).toBe(false);
    expect((await learnerSees(closed.id)).locked).toBe(true);
    expect((await call('DELETE', `${path}/${closed.id}`)).body.message).toBe(
      'Lecture unlock not found',
    );
  });

  it('counts an item as done by the teacher, and undoes it', async () => {
    const state = await locks();
    const item = (state.lectures as Json[]).flatMap((l) => l.items as Json[]).find((i) => !i.done);
    const path = `/enrollments/${state.enrollmentId}/item-overrides`;
    await ok('POST', path, { lectureItemId: item.id, reason: 'Đã làm bài trên giấy' });
    const find = async () =>
      ((await locks()).lectures as Json[])
        .flatMap((l) => l.items as Json[])
        .find((i) => i.id === item.id);
    const marked = await find();
    expect(marked).toMatchObject({ done: true, state: 'done_by_teacher' });
    expect(marked.requirements).toContainEqual({ kind: 'teacher', met: true });
    await ok('DELETE', `${path}/${item.id}`);
    expect(await find()).toMatchObject({ done: false });
  });

  it.each([
    {
      case: 'an unknown grant',
      call: () =>
        call('POST', '/enrollments/khong-co/lecture-unlocks', { lectureId: 'x', reason: 'Lý do' }),
      message: 'Enrollment not found',
    },
    {
      case: 'someone the course is not open to',
      call: () =>
        call(
          'GET',
          `/courses/${VERILOG}/lock-students/${svc.ctx.db.findUserByEmail(EMAILS.owner)!.id}`,
        ),
      message: 'Student not found',
    },
  ])('answers $case as not found', async ({ call, message }) => {
    const reply = await call();
    expect([reply.status, reply.body.message]).toEqual([404, message]);
  });
});
