// The staff list of grants: one organization's only, filtered as asked, with the status a
// learner would meet today rather than the one stored.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ORG_IDS } from '../src/store/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import type { EnrollmentGrant } from '../../web/core/contract/enrollments.js';
import { grantTermEnd } from '../src/routes/enrollments.js';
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

describe('POST /enrollments', () => {
  const grant = (body: Json, token = owner) => svc.api('POST', '/enrollments', { token, body });
  const newCourse = async () =>
    (
      await svc.api('POST', '/courses', {
        token: owner,
        body: { name: `Khoá cấp ${Math.random()}` },
      })
    ).body.data.id as string;

  it.each([
    ['an end date as given', { termEnd: '2026-06-30' }, '2026-06-30'],
    ['no end', { termEnd: null }, null],
    [
      'a month from the last day of January',
      { durationValue: 1, durationUnit: 'month' },
      '2025-03-03',
    ],
    ['two weeks', { durationValue: 2, durationUnit: 'week' }, '2025-02-14'],
    ['ten days', { durationValue: 10, durationUnit: 'day' }, '2025-02-10'],
  ] as [string, Partial<EnrollmentGrant>, string | null][])(
    'computes the last day from %s',
    (_, period, end) => {
      expect(
        grantTermEnd(
          { resourceType: 'course', studentId: 's', courseId: 'c', ...period },
          '2025-01-31',
        ),
      ).toBe(end);
    },
  );

  it('grants a learner of the organization once, and the list shows the grant', async () => {
    const course = await newCourse();
    const first = await grant({ resourceType: 'course', studentId: an, courseId: course });
    expect(first.status).toBe(201);
    expect(first.body.data).toMatchObject({
      studentId: an,
      courseId: course,
      status: 'active',
      type: 'grant',
      termEnd: null,
    });
    expect((await list(`?courseId=${course}`)).map((r) => r.id)).toEqual([first.body.data.id]);
    const again = await grant({ resourceType: 'course', studentId: an, courseId: course });
    expect(again.status).toBe(422);
    expect(again.body.message).toBe('Student already has an active enrollment for this resource');
  });

  it.each([
    [
      'a teacher of the organization',
      () => svc.ctx.db.findUserByEmail(EMAILS.oneOrgTeacher)!.id,
      'Student not found',
    ],
    ['an unknown learner', () => 'f0000000-0000-4000-8000-00000000beef', 'Student not found'],
  ])('refuses %s as the learner', async (_, student, message) => {
    const reply = await grant({
      resourceType: 'course',
      studentId: student(),
      courseId: await newCourse(),
    });
    expect(reply.status).toBe(404);
    expect(reply.body.message).toBe(message);
  });

  it('refuses a course of another organization and a duration mixed with an end date', async () => {
    const course = await newCourse();
    const foreignCourse = await grant(
      { resourceType: 'course', studentId: an, courseId: course },
      foreign,
    );
    expect(foreignCourse.status).toBe(404);
    const mixed = await grant({
      resourceType: 'course',
      studentId: an,
      courseId: course,
      durationValue: 1,
      durationUnit: 'month',
      termEnd: '2026-01-01',
    });
    expect(mixed.status).toBe(400);
  });
});

describe('bulk grants, renewals and revocations', () => {
  const newCourse = async () =>
    (
      await svc.api('POST', '/courses', {
        token: owner,
        body: { name: `Khoá hàng loạt ${Math.random()}` },
      })
    ).body.data.id as string;
  let binh: string;
  beforeAll(() => {
    binh = svc.ctx.db.findUserByEmail(EMAILS.neverSignedIn)!.id;
  });
  const bulk = (courseId: string, students: string[]) =>
    svc.api('POST', '/enrollments/bulk', {
      token: owner,
      body: {
        enrollments: students.map((studentId) => ({
          resourceType: 'course',
          studentId,
          courseId,
          termStart: '2026-03-10',
          durationValue: 2,
          durationUnit: 'week',
        })),
      },
    });

  it('grants several learners at once and skips those who already hold the course', async () => {
    const course = await newCourse();
    const first = await bulk(course, [an]);
    expect(first.body.data).toMatchObject({ skipped: 0, created: [{ studentId: an }] });
    const reply = await bulk(course, [an, binh, binh]);
    expect(reply.status).toBe(201);
    expect(reply.body.data.skipped).toBe(2);
    expect(reply.body.data.created).toEqual([
      expect.objectContaining({ studentId: binh, termStart: '2026-03-10', termEnd: '2026-03-24' }),
    ]);
    expect(await list(`?courseId=${course}`)).toHaveLength(2);
  });

  it('gives nothing when one learner of the batch is not in the organization', async () => {
    const course = await newCourse();
    const teacher = svc.ctx.db.findUserByEmail(EMAILS.twoOrgTeacher)!.id;
    const reply = await bulk(course, [an, teacher]);
    expect(reply.status).toBe(404);
    expect(await list(`?courseId=${course}`)).toEqual([]);
  });

  const grantOf = async (period: Json = { termStart: '2026-01-01', termEnd: '2026-02-28' }) => {
    const course = await newCourse();
    return (
      await svc.api('POST', '/enrollments', {
        token: owner,
        body: { resourceType: 'course', studentId: binh, courseId: course, ...period },
      })
    ).body.data as Json;
  };

  // Today is 2026-03-02 in Vietnam on the test clock.
  it.each([
    [
      'a month from a new start',
      { status: 'active', termStart: '2026-03-01', durationValue: 1, durationUnit: 'month' },
      { status: 'active', termStart: '2026-03-01', termEnd: '2026-04-01' },
    ],
    [
      'an open end',
      { status: 'active', termStart: '2026-03-01', termEnd: null },
      { status: 'active', termStart: '2026-03-01', termEnd: null },
    ],
    [
      'the old start when none is given, which may already lie in the past',
      { status: 'active', durationValue: 10, durationUnit: 'day' },
      { status: 'expired', termStart: '2026-01-01', termEnd: '2026-01-11' },
    ],
    [
      'the old period when only the status changes',
      { status: 'revoked' },
      { status: 'revoked', termStart: '2026-01-01', termEnd: '2026-02-28' },
    ],
    [
      'an expiry that ends the grant yesterday',
      { status: 'expired', termStart: '2026-03-01', termEnd: null },
      { status: 'expired', termStart: '2026-03-01', termEnd: '2026-03-01' },
    ],
  ])('renews with %s', async (_, change, expected) => {
    const grant = await grantOf();
    const reply = await svc.api('PATCH', `/enrollments/${grant.id}`, {
      token: owner,
      body: change,
    });
    expect(reply.status).toBe(200);
    expect(reply.body.data).toMatchObject(expected);
    const [listed] = await list(`?courseId=${grant.courseId}`);
    expect(listed).toMatchObject(expected);
  });

  it('revokes once; a second revocation and a foreign caller are refused', async () => {
    const grant = await grantOf({ termEnd: null });
    expect((await svc.api('DELETE', `/enrollments/${grant.id}`, { token: foreign })).status).toBe(
      404,
    );
    expect((await svc.api('DELETE', `/enrollments/${grant.id}`, { token: owner })).status).toBe(
      200,
    );
    expect((await list(`?courseId=${grant.courseId}`))[0].status).toBe('revoked');
    const again = await svc.api('DELETE', `/enrollments/${grant.id}`, { token: owner });
    expect(again.status).toBe(409);
    expect(again.body.message).toBe('Enrollment is already revoked');
  });
});
