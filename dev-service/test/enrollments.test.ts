// The staff list of grants: one organization's only, filtered as asked, with the status a
// learner would meet today rather than the one stored.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ORG_IDS } from '../src/store/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;
let owner: string;
let foreign: string;
let an: string;

beforeAll(async () => {
  svc = await startService();
  const session = await svc.signIn(EMAILS.owner);
  owner = (
    await svc.api('POST', '/auth/context', {
      token: session.accessToken,
      body: { orgId: ORG_IDS.bachKhoa },
    })
  ).body.data.accessToken;
  foreign = (await svc.signIn(EMAILS.oneOrgTeacher)).accessToken;
  an = (await svc.signIn(EMAILS.learner)).user.id;
});
afterAll(() => svc.close());

async function list(query: string, token = owner): Promise<Json[]> {
  const reply = await svc.api('GET', `/enrollments${query}`, { token });
  expect(reply.status).toBe(200);
  return reply.body.data;
}

describe('GET /enrollments', () => {
  it('lists the grants of a course with the learner and the resource named', async () => {
    const rows = await list(`?courseId=${courseId(1)}`);
    expect(rows.map((r) => r.studentEmail).sort()).toEqual([
      'hocvien.an@lumora.vn',
      'hocvien.binh@lumora.vn',
    ]);
    expect(rows.every((r) => r.courseId === courseId(1) && r.resourceType === 'course')).toBe(true);
    expect(rows.find((r) => r.studentId === an)).toMatchObject({
      status: 'active',
      type: 'purchase',
      resourceTitle: expect.any(String),
      studentName: expect.any(String),
    });
  });

  it.each([
    ['a grant past its last day reads as expired', courseId(2), 'expired'],
    ['a revoked grant stays revoked', courseId(7), 'revoked'],
    ['a grant that starts later is active', courseId(3), 'active'],
  ])('%s', async (_, course, status) => {
    const rows = await list(`?courseId=${course}&studentId=${an}`);
    expect(rows.map((r) => r.status)).toEqual([status]);
    const filtered = await list(`?courseId=${course}&status=active`);
    expect(filtered.some((r) => r.studentId === an)).toBe(status === 'active');
  });

  it('filters by resource type and learner, and keeps to the limit, newest first', async () => {
    const chapters = await list('?resourceType=chapter');
    expect(chapters.length).toBeGreaterThan(0);
    expect(chapters.every((r) => r.resourceType === 'chapter')).toBe(true);
    const mine = await list(`?studentId=${an}`);
    expect(mine.length).toBeGreaterThan(2);
    expect(mine.every((r) => r.studentId === an)).toBe(true);
    expect(await list(`?studentId=${an}&limit=2`)).toEqual(mine.slice(0, 2));
  });

  it("never shows another organization's grants", async () => {
    const own = await list('');
    expect(own.length).toBeGreaterThan(0);
    const theirs = await list('', foreign);
    const ids = new Set(own.map((r) => r.id));
    expect(theirs.some((r) => ids.has(r.id))).toBe(false);
    expect(await list(`?courseId=${courseId(1)}`, foreign)).toEqual([]);
  });

  it('refuses a limit above 100', async () => {
    const reply = await svc.api('GET', '/enrollments?limit=101', { token: owner });
    expect(reply.status).toBe(400);
  });
});
