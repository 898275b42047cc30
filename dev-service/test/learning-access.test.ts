import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { courseId, lectureId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

// Seeded courses (see src/store/seed-learning.ts).
const VERILOG = courseId(1);
const ANALOG = courseId(2);
const SOC = courseId(3);
const ASIC = courseId(4);
const ADC_DRAFT = courseId(5);
const FPGA_REMOVED = courseId(6);
const BASICS_REVOKED = courseId(7);
const OTHER_ORG = courseId(8);

let svc: Service;
let an: string;
let binh: string;
beforeAll(async () => {
  svc = await startService();
  an = (await svc.signIn(EMAILS.learner)).accessToken;
  binh = (await svc.signIn(EMAILS.neverSignedIn)).accessToken;
});
afterAll(() => svc.close());

describe('course access for a learner', () => {
  it.each([
    { what: 'active grant', course: VERILOG, status: 200, message: undefined },
    { what: 'expired grant', course: ANALOG, status: 403, message: 'Course access has expired' },
    { what: 'grant not started', course: SOC, status: 403, message: 'Course has not started yet' },
    { what: 'no grant', course: ASIC, status: 403, message: 'You are not enrolled in this course' },
    {
      what: 'unpublished course',
      course: ADC_DRAFT,
      status: 403,
      message: 'Course is not published',
    },
    {
      what: 'removed course',
      course: FPGA_REMOVED,
      status: 404,
      message: 'Course no longer exists',
    },
    {
      what: 'revoked grant',
      course: BASICS_REVOKED,
      status: 403,
      message: 'Course access is no longer valid',
    },
    {
      what: "another organization's course",
      course: OTHER_ORG,
      status: 403,
      message: 'You do not have access to this course',
    },
  ])('$what → $status', async ({ course, status, message }) => {
    const reply = await svc.api('GET', `/me/courses/${course}`, { token: an });
    expect(reply.status).toBe(status);
    if (message) expect(reply.body.message).toBe(message);
  });

  it('lists grants with the course state the home screen derives its lines from', async () => {
    const reply = await svc.api('GET', '/me/enrollments?resourceType=course&limit=100', {
      token: an,
    });
    expect(reply.status).toBe(200);
    const byCourse = new Map<string, Record<string, unknown>>(
      reply.body.data.map((e: { courseId: string }) => [e.courseId, e]),
    );
    expect(byCourse.get(VERILOG)).toMatchObject({
      resourceType: 'course',
      status: 'active',
      courseStatus: 'published',
      resourceTitle: 'Thiết kế vi mạch số với Verilog',
      courseThumbnailUrl: expect.stringMatching(/^https:\/\/media\.lumora\.localhost\/covers\//),
    });
    expect(byCourse.get(ADC_DRAFT)).toMatchObject({ courseStatus: 'draft' });
    expect(byCourse.get(FPGA_REMOVED)).toMatchObject({ courseStatus: null });
    expect(byCourse.get(BASICS_REVOKED)).toMatchObject({ status: 'revoked' });
    expect(byCourse.has(OTHER_ORG)).toBe(false);
  });

  it('turns over at Vietnamese midnight: the last day of a term is still open', async () => {
    const year = 365 * 24 * 3600;
    const local = await startService({
      config: { accessTokenTtlSeconds: year, refreshTokenTtlSeconds: year },
    });
    try {
      const token = (await local.signIn(EMAILS.learner)).accessToken;
      const grant = (
        await local.api('GET', '/me/enrollments?resourceType=course', { token })
      ).body.data.find((e: { courseId: string }) => e.courseId === VERILOG);
      const open = async () => (await local.api('GET', `/me/courses/${VERILOG}`, { token })).status;
      // The manual clock starts at 15:00 in Vietnam; 16:59 UTC is 23:59 there.
      const lastDay = Date.parse(`${grant.termEnd}T16:59:00Z`);
      local.clock.advance((lastDay - local.clock.now()) / 1000);
      expect(await open()).toBe(200);
      local.clock.advance(120);
      const after = await local.api('GET', `/me/courses/${VERILOG}`, { token });
      expect(after.body.message).toBe('Course access has expired');

      // The grant that had not started opens on its first day.
      const soc = await local.api('GET', `/me/courses/${SOC}`, { token });
      expect(soc.status).toBe(200);
    } finally {
      await local.close();
    }
  });

  it('summarises progress only for courses that are open', async () => {
    const reply = await svc.api('GET', '/me/progress', { token: an });
    expect(reply.body.data).toEqual([
      { courseId: VERILOG, percent: 14, completedLectures: 1, totalLectures: 7 },
    ]);
  });
});

describe('catalog', () => {
  it('lists the published courses of the caller organization only', async () => {
    const reply = await svc.api('GET', '/catalog/courses?limit=100', { token: an });
    const ids = reply.body.data.map((c: { id: string }) => c.id);
    expect(ids).toEqual(expect.arrayContaining([VERILOG, ANALOG, SOC, ASIC, BASICS_REVOKED]));
    expect(ids).not.toContain(ADC_DRAFT);
    expect(ids).not.toContain(FPGA_REMOVED);
    expect(ids).not.toContain(OTHER_ORG);
    const asic = reply.body.data.find((c: { id: string }) => c.id === ASIC);
    expect(asic).toMatchObject({ priceVnd: 990000, chapterCount: 2, lectureCount: 4 });
  });

  it.each([
    { what: 'unpublished', course: ADC_DRAFT, status: 404 },
    { what: 'removed', course: FPGA_REMOVED, status: 404 },
    { what: "another organization's", course: OTHER_ORG, status: 403 },
  ])('refuses the detail of an $what course', async ({ course, status }) => {
    expect((await svc.api('GET', `/catalog/courses/${course}`, { token: an })).status).toBe(status);
  });

  it('shows the curriculum with quizzes as tests, before enrolment', async () => {
    const reply = await svc.api('GET', `/catalog/courses/${VERILOG}`, { token: binh });
    const items = reply.body.data.curriculum[0].lectures[2].items;
    expect(items.map((i: { itemType: string }) => i.itemType)).toEqual(['video', 'test']);
    expect(items[1].exam).toEqual({ questionCount: 10, durationMin: 15 });
  });
});

describe('enrolment', () => {
  const enroll = (token: string, course: string, resourceType: string, resourceId: string) =>
    svc.api('POST', `/catalog/courses/${course}/enroll`, {
      token,
      body: { resourceType, resourceId },
    });

  it('refuses a second live grant for the same resource with 422', async () => {
    const first = await enroll(an, ASIC, 'course', ASIC);
    expect(first.status).toBe(201);
    expect(first.body.data).toMatchObject({ resourceType: 'course', status: 'active' });
    const again = await enroll(an, ASIC, 'course', ASIC);
    expect(again.status).toBe(422);
    expect(again.body.message).toBe('Student already has an active enrollment for this resource');
    expect((await svc.api('GET', `/me/courses/${ASIC}`, { token: an })).status).toBe(200);
  });

  it('lets a learner whose grant expired enrol again', async () => {
    expect((await enroll(an, ANALOG, 'course', ANALOG)).status).toBe(201);
    expect((await svc.api('GET', `/me/courses/${ANALOG}`, { token: an })).status).toBe(200);
  });

  it('opens only the granted chapter and lecture of a partly bought course', async () => {
    const curriculum = await svc.api('GET', `/me/courses/${ASIC}`, { token: binh });
    const lectures = curriculum.body.data.chapters.flatMap(
      (c: { lectures: unknown[] }) => c.lectures,
    );
    expect(
      lectures.map((l: { locked: boolean; lockReason: unknown }) => [l.locked, l.lockReason]),
    ).toEqual([
      [false, null],
      [true, expect.objectContaining({ kind: 'item' })],
      [true, null],
      [false, null],
    ]);
  });

  it.each([
    {
      what: 'a lecture of another course',
      course: ASIC,
      type: 'lecture',
      id: lectureId(1, 1, 1),
      status: 404,
    },
    {
      what: "another organization's course",
      course: OTHER_ORG,
      type: 'course',
      id: OTHER_ORG,
      status: 403,
    },
    {
      what: 'an unpublished course',
      course: ADC_DRAFT,
      type: 'course',
      id: ADC_DRAFT,
      status: 403,
    },
  ])('refuses $what', async ({ course, type, id, status }) => {
    expect((await enroll(binh, course, type, id)).status).toBe(status);
  });

  it('is for learners only', async () => {
    const teacher = (await svc.signIn(EMAILS.oneOrgTeacher)).accessToken;
    expect((await enroll(teacher, OTHER_ORG, 'course', OTHER_ORG)).status).toBe(403);
  });
});
