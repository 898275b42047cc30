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
