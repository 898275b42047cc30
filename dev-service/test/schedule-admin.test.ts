// The staff desk of exam schedules: what a schedule body may hold, whose schedules a caller
// reaches, the learners told about a new exam, removal with everything recorded under it, and
// extra attempts granted and taken back.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { testId as examTestId } from '../src/exams/seed.js';
import { ORG_IDS } from '../src/store/seed.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;
const tokens: Record<string, string> = {};
const LINKED_STUDENT = 'vo.lan+hocvien@lumora.vn';
const idOf = (email: string) => svc.ctx.db.findUserByEmail(email)!.id;
const as = (who: string) => ({ token: tokens[who]! });

beforeAll(async () => {
  svc = await startService();
  for (const [name, email] of Object.entries({
    owner: EMAILS.owner,
    learner: EMAILS.learner,
    binh: EMAILS.neverSignedIn,
    viewTeacher: EMAILS.staffWithLinked,
    foreignTeacher: EMAILS.oneOrgTeacher,
  })) {
    tokens[name] = (await svc.signIn(email)).accessToken;
  }
});
afterAll(() => svc.close());

const create = (body: Record<string, unknown>, who = 'owner') =>
  svc.api('POST', '/exam-schedules', { ...as(who), body: { testId: examTestId(1), ...body } });
async function created(body: Record<string, unknown> = {}): Promise<Json> {
  const reply = await create(body);
  if (reply.status !== 201) throw new Error(JSON.stringify(reply.body));
  return reply.body.data;
}
const patch = (id: string, body: unknown, who = 'owner') =>
  svc.api('PATCH', `/exam-schedules/${id}`, { ...as(who), body });
const inbox = async (who: string) =>
  (await svc.api('GET', '/notifications', as(who))).body.data as Json[];

describe('schedule bodies', () => {
  it.each([
    { what: 'no test', body: { testId: '' }, path: 'testId' },
    { what: 'an unknown type', body: { type: 'weekly' }, path: 'type' },
    { what: 'no attempt at all', body: { attemptLimit: 0 }, path: 'attemptLimit' },
    { what: 'a fractional attempt limit', body: { attemptLimit: 1.5 }, path: 'attemptLimit' },
    { what: 'a duration over a day', body: { durationMin: 1441 }, path: 'durationMin' },
    { what: 'a zero duration', body: { durationMin: 0 }, path: 'durationMin' },
    { what: 'a pass mark over 10', body: { passScore: 10.5 }, path: 'passScore' },
    { what: 'a negative pass mark', body: { passScore: -1 }, path: 'passScore' },
    {
      what: 'a reminder under 5 minutes',
      body: { reminderLeadMinutes: [4] },
      path: 'reminderLeadMinutes.0',
    },
    {
      what: 'a reminder over 30 days',
      body: { reminderLeadMinutes: [43_201] },
      path: 'reminderLeadMinutes.0',
    },
    {
      what: 'six reminders',
      body: { reminderLeadMinutes: [5, 10, 20, 30, 60, 90] },
      path: 'reminderLeadMinutes',
    },
    {
      what: 'an instant without offset',
      body: { startAt: '2026-03-01T08:00:00' },
      path: 'startAt',
    },
    {
      what: 'an end before the start',
      body: { startAt: '2026-03-01T08:00:00+07:00', endAt: '2026-03-01T07:00:00+07:00' },
      path: 'endAt',
    },
  ])('refuse $what and store nothing', async ({ body, path }) => {
    const before = svc.ctx.db.exams.schedules.size;
    const reply = await create(body);
    expect(reply.status).toBe(400);
    expect(reply.body.details.map((d: Json) => d.path)).toContain(path);
    expect(svc.ctx.db.exams.schedules.size).toBe(before);
  });

  it('fill a new schedule with the defaults and keep the instants of their offsets', async () => {
    const schedule = await created({
      startAt: '2026-03-05T08:00:00+07:00',
      endAt: '2026-03-05T08:00:00+07:00',
    });
    expect(schedule).toMatchObject({
      testId: examTestId(1),
      type: 'centralized',
      attemptLimit: 1,
      isPublic: false,
      durationMin: null,
      passScore: null,
      shuffleQuestions: true,
      reminderLeadMinutes: [1440, 30],
      classId: null,
      courseId: null,
      studentId: null,
      startAt: '2026-03-05T01:00:00.000Z',
      endAt: '2026-03-05T01:00:00.000Z',
    });
    expect(schedule.testName).not.toBe('');
  });

  it.each([
    { what: 'an unknown test', testId: () => 'f0000000-0000-4000-8000-00000000beef' },
    {
      what: "another organization's test",
      testId: () =>
        [...svc.ctx.db.exams.tests.values()].find((t) => t.orgId !== ORG_IDS.bachKhoa)!.id,
    },
  ])('answer $what as missing', async ({ testId }) => {
    const reply = await create({ testId: testId() });
    expect([reply.status, reply.body.message]).toEqual([404, 'Test not found']);
  });

  it('change only the fields sent, keep reminders largest first, and check bounds against the stored ones', async () => {
    const schedule = await created({ startAt: '2026-03-05T08:00:00+07:00', passScore: 5 });
    const changed = await patch(schedule.id, {
      attemptLimit: 3,
      reminderLeadMinutes: [30, 90, 1440, 90],
    });
    expect(changed.status).toBe(200);
    expect(changed.body.data).toMatchObject({
      attemptLimit: 3,
      passScore: 5,
      startAt: '2026-03-05T01:00:00.000Z',
      reminderLeadMinutes: [1440, 90, 30],
    });
    const early = await patch(schedule.id, { endAt: '2026-03-05T07:59:00+07:00' });
    expect([early.status, early.body.details]).toEqual([
      400,
      [{ path: 'endAt', message: 'endAt must not be before startAt' }],
    ]);
    const cleared = await patch(schedule.id, { startAt: null, endAt: '2026-03-05T07:59:00+07:00' });
    expect(cleared.body.data).toMatchObject({ startAt: null, endAt: '2026-03-05T00:59:00.000Z' });
  });
});

describe('reach', () => {
  it('lists the organization schedules, filtered by type', async () => {
    const schedule = await created();
    const list = async (query: string, who = 'owner') =>
      (await svc.api('GET', `/exam-schedules${query}`, as(who))).body.data as Json[];
    expect((await list('')).map((s) => s.id)).toContain(schedule.id);
    expect((await list('?type=centralized')).every((s) => s.type === 'centralized')).toBe(true);
    const quizzes = await list('?type=in_course');
    expect(quizzes.length).toBeGreaterThan(0);
    expect(quizzes.every((s) => s.type === 'in_course')).toBe(true);
    expect((await list('', 'viewTeacher')).map((s) => s.id)).toContain(schedule.id);
    expect((await list('', 'foreignTeacher')).map((s) => s.id)).not.toContain(schedule.id);
  });

  it("answers another organization's schedule as missing and leaves it alone", async () => {
    const schedule = await created();
    for (const reply of [
      await patch(schedule.id, { attemptLimit: 9 }, 'foreignTeacher'),
      await svc.api('DELETE', `/exam-schedules/${schedule.id}`, as('foreignTeacher')),
      await svc.api('GET', `/exam-schedules/${schedule.id}/student-grants`, as('foreignTeacher')),
    ]) {
      expect([reply.status, reply.body.message]).toEqual([404, 'Schedule not found']);
    }
    expect(svc.ctx.db.exams.schedules.get(schedule.id)?.attemptLimit).toBe(1);
  });
});

describe('a new exam', () => {
  it('reaches every learner of the organization and tells each of them', async () => {
    const schedule = await created({ startAt: '2026-03-09T08:00:00+07:00' });
    for (const who of ['learner', 'binh']) {
      const mine = (await svc.api('GET', '/me/exam-schedules', as(who))).body.data as Json[];
      expect(mine.map((s) => s.id)).toContain(schedule.id);
      const news = (await inbox(who)).filter(
        (n) => n.title === `Lịch thi mới: ${schedule.testName}`,
      );
      expect(news).toContainEqual(
        expect.objectContaining({
          category: 'exam',
          actionUrl: '/exams',
          body: 'Bắt đầu lúc 09/03/2026 08:00.',
        }),
      );
    }
    // Staff are not assigned and hear nothing.
    const staff = (await inbox('viewTeacher')).filter((n) => n.title.startsWith('Lịch thi mới'));
    expect(staff).toEqual([]);
  });

  it('stays quiet for a lecture quiz schedule and while the owner has switched the notice off', async () => {
    const count = async () =>
      (await inbox('learner')).filter((n) => n.title.startsWith('Lịch thi mới')).length;
    const before = await count();
    await created({ type: 'in_course' });
    const off = await svc.api('PUT', '/admin/notification-events', {
      ...as('owner'),
      body: { eventKind: 'exam_scheduled', enabled: false },
    });
    expect(off.status).toBe(200);
    await created();
    await svc.api('PUT', '/admin/notification-events', {
      ...as('owner'),
      body: { eventKind: 'exam_scheduled', enabled: true },
    });
    expect(await count()).toBe(before);
  });

  it('goes to the one learner it names, and an outsider named is refused', async () => {
    const single = await created({ studentId: idOf(EMAILS.neverSignedIn) });
    expect(svc.ctx.db.exams.schedules.get(single.id)!.assignedUserIds).toEqual([
      idOf(EMAILS.neverSignedIn),
    ]);
    const outsider = await create({ studentId: idOf(EMAILS.oneOrgTeacher) });
    expect([outsider.status, outsider.body.message]).toEqual([
      404,
      'Assigned class, course or student not found',
    ]);
  });
});

describe('removal', () => {
  it('takes the attempts, grants and attempt requests along', async () => {
    const schedule = await created();
    const start = await svc.api(
      'POST',
      `/exam-schedules/${schedule.id}/attempts/start`,
      as('learner'),
    );
    expect(start.status).toBe(201);
    await svc.api(
      'POST',
      `/exam-schedules/${schedule.id}/student-grants/${idOf(EMAILS.learner)}`,
      as('owner'),
    );
    expect((await svc.api('DELETE', `/exam-schedules/${schedule.id}`, as('owner'))).status).toBe(
      200,
    );
    const { exams } = svc.ctx.db;
    expect(exams.schedules.has(schedule.id)).toBe(false);
    expect(exams.attempts.has(start.body.data.attempt.id)).toBe(false);
    expect(exams.grants.filter((g) => g.scheduleId === schedule.id)).toEqual([]);
    const again = await svc.api('GET', `/exam-schedules/${schedule.id}`, as('owner'));
    expect(again.status).toBe(404);
  });

  it('refuses the schedule of a lecture quiz', async () => {
    const quiz = [...svc.ctx.db.learning.quizzes.values()][0]!;
    const reply = await svc.api('DELETE', `/exam-schedules/${quiz.scheduleId}`, as('owner'));
    expect([reply.status, reply.body.message]).toEqual([409, 'Schedule belongs to a lecture quiz']);
    expect(svc.ctx.db.exams.schedules.has(quiz.scheduleId)).toBe(true);
  });
});

describe('extra attempts', () => {
  const grants = async (id: string) =>
    (await svc.api('GET', `/exam-schedules/${id}/student-grants`, as('owner'))).body.data as Json[];
  const grantPath = (id: string, email: string) =>
    `/exam-schedules/${id}/student-grants/${idOf(email)}`;

  it('let a learner sit once more per grant, and a revoke takes one back', async () => {
    const schedule = await created();
    const sit = async () => {
      const started = await svc.api(
        'POST',
        `/exam-schedules/${schedule.id}/attempts/start`,
        as('learner'),
      );
      if (started.status === 201) {
        await svc.api(
          'POST',
          `/exam-attempts/${started.body.data.attempt.id}/submit`,
          as('learner'),
        );
      }
      return started.status;
    };
    expect(await sit()).toBe(201);
    expect(await sit()).toBe(403);

    const granted = await svc.api('POST', grantPath(schedule.id, EMAILS.learner), as('owner'));
    expect(granted.status).toBe(201);
    await svc.api('POST', grantPath(schedule.id, EMAILS.learner), as('owner'));
    const listed = await grants(schedule.id);
    expect(listed.map((g) => g.studentId)).toEqual([idOf(EMAILS.learner), idOf(EMAILS.learner)]);
    expect(listed[0]).toEqual({
      id: granted.body.data.id,
      studentId: idOf(EMAILS.learner),
      createdAt: granted.body.data.createdAt,
    });

    expect(
      (await svc.api('DELETE', grantPath(schedule.id, EMAILS.learner), as('owner'))).status,
    ).toBe(200);
    expect(await grants(schedule.id)).toHaveLength(1);
    expect(await sit()).toBe(201);
    expect(await sit()).toBe(403);
  });

  it('answer a revoke without a grant as missing', async () => {
    const schedule = await created();
    const reply = await svc.api(
      'DELETE',
      grantPath(schedule.id, EMAILS.neverSignedIn),
      as('owner'),
    );
    expect([reply.status, reply.body.message]).toEqual([404, 'Grant not found']);
  });

  it('are granted only to learners the schedule is assigned to', async () => {
    const single = await created({ studentId: idOf(EMAILS.neverSignedIn) });
    const reply = await svc.api('POST', grantPath(single.id, LINKED_STUDENT), as('owner'));
    expect([reply.status, reply.body.message]).toEqual([404, 'Student not found']);
    expect(await grants(single.id)).toEqual([]);
  });
});
