// The staff home's counters against the organization's own lists.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { EMAILS, startService, type Service } from './harness.js';

let svc: Service;
let owner: string;
let teacher: string;

beforeAll(async () => {
  svc = await startService();
  owner = (await svc.signIn(EMAILS.owner)).accessToken;
  teacher = (await svc.signIn(EMAILS.oneOrgTeacher)).accessToken;
});
afterAll(() => svc.close());

const summary = async (token: string) => {
  const reply = await svc.api('GET', '/dashboard/summary', { token });
  expect(reply.status).toBe(200);
  return reply.body.data as Record<string, number>;
};

const listed = async (token: string, path: string) => {
  const reply = await svc.api('GET', path, { token });
  expect(reply.status).toBe(200);
  return (reply.body.data as unknown[]).length;
};

describe('dashboard summary', () => {
  it('counts what the organization lists show', async () => {
    const counts = await summary(owner);
    expect(counts).toMatchObject({
      courses: await listed(owner, '/courses?limit=100'),
      exams: await listed(owner, '/tests?limit=100'),
      examSchedules: await listed(owner, '/exam-schedules?limit=100'),
      classes: await listed(owner, '/classes?limit=100'),
    });
    expect(counts.courses).toBeGreaterThan(0);
    expect(counts.students).toBeGreaterThan(0);
    expect(counts.lectures).toBeGreaterThan(0);
  });

  it('follows a new class at once', async () => {
    const before = await summary(owner);
    const made = await svc.api('POST', '/classes', {
      token: owner,
      body: { name: 'Lớp thiết kế số K70' },
    });
    expect(made.status).toBe(201);
    expect((await summary(owner)).classes).toBe(before.classes + 1);
  });

  it('answers each organization with its own numbers', async () => {
    const mine = await summary(owner);
    const theirs = await summary(teacher);
    expect(theirs.courses).toBe(await listed(teacher, '/courses?limit=100'));
    expect(theirs).not.toEqual(mine);
  });
});

describe('recent courses', () => {
  const counts = async () => {
    const reply = await svc.api('GET', '/courses?limit=100', { token: owner });
    expect(reply.status).toBe(200);
    const courses = reply.body.data as { id: string; studentCount?: number }[];
    return new Map(courses.map((c) => [c.id, c.studentCount]));
  };

  it('counts the learners whose grant is open, not those whose grant is yet to start', async () => {
    const before = await counts();
    expect([...before.values()].some((n) => (n ?? 0) > 0)).toBe(true);
    // A course that two learners hold nothing of yet.
    const learners = ['vo.lan+hocvien@lumora.vn', 'hocvien.binh@lumora.vn'].map(
      (email) => svc.ctx.db.findUserByEmail(email)!.id,
    );
    const held = new Set(
      learners.flatMap((id) => svc.ctx.db.learning.enrollmentsOf(id).map((e) => e.courseId)),
    );
    const courseId = [...before.keys()].find((id) => !held.has(id))!;
    const base = before.get(courseId) ?? 0;
    const grant = (studentId: string, body: Record<string, unknown>) =>
      svc.api('POST', '/enrollments', {
        token: owner,
        body: { resourceType: 'course', studentId, courseId, ...body },
      });

    const [now, later] = await Promise.all([
      grant(learners[0]!, {}),
      grant(learners[1]!, { termStart: '2999-01-01', durationValue: 1, durationUnit: 'month' }),
    ]);
    expect([now.status, later.status]).toEqual([201, 201]);
    expect((await counts()).get(courseId)).toBe(base + 1);

    const id = (now.body.data as { id: string }).id;
    expect((await svc.api('DELETE', `/enrollments/${id}`, { token: owner })).status).toBe(200);
    expect((await counts()).get(courseId)).toBe(base);
  });
});
