// Classes as staff manage them, and what membership of a published class opens to a learner.
// Every scenario runs against a fresh service.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { classesOf, classMemberIds } from '../src/imports/classes.js';
import { ORG_IDS } from '../src/store/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

/** Published, in Bách khoa, and not granted to hocvien.binh. */
const COURSE = courseId(2);
/** A course of Sao Mai. */
const OTHER_ORG_COURSE = courseId(8);

let svc: Service;
let owner: string;
let binh: string;
let binhId: string;
let anId: string;
beforeEach(async () => {
  svc = await startService();
  owner = (await svc.signIn(EMAILS.owner)).accessToken;
  binh = (await svc.signIn(EMAILS.neverSignedIn)).accessToken;
  binhId = svc.ctx.db.findUserByEmail(EMAILS.neverSignedIn)!.id;
  anId = svc.ctx.db.findUserByEmail(EMAILS.learner)!.id;
});
afterEach(() => svc.close());

const asOwner = (method: string, path: string, body?: unknown) =>
  svc.api(method, path, { token: owner, ...(body === undefined ? {} : { body }) });

async function newClass(body: Json = { name: 'Lớp Verilog K01' }): Promise<Json> {
  const made = await asOwner('POST', '/classes', body);
  expect(made.status).toBe(201);
  return made.body.data;
}

describe('the class record', () => {
  it('starts as a draft with a made-up code, lists newest first and filters by status', async () => {
    const first = await newClass({ name: 'Lớp A' });
    const second = await newClass({
      name: 'Lớp B',
      code: 'VLSI-01',
      startDate: '2026-03-01',
      endDate: '2026-06-01',
    });
    expect(first).toMatchObject({ code: 'L001', status: 'draft', startDate: null });
    expect(second).toMatchObject({ code: 'VLSI-01', endDate: '2026-06-01', memberCount: 0 });
    expect((await newClass({ name: 'Lớp C' })).code).toBe('L002');

    await asOwner('PATCH', `/classes/${second.id}`, { status: 'published' });
    const all = (await asOwner('GET', '/classes?limit=100')).body.data as Json[];
    expect(all.map((c) => c.name)).toEqual(['Lớp C', 'Lớp B', 'Lớp A']);
    const published = (await asOwner('GET', '/classes?status=published')).body.data as Json[];
    expect(published.map((c) => c.name)).toEqual(['Lớp B']);
  });

  it.each([
    [
      'a code already used, in another case',
      { name: 'X', code: 'vlsi-01' },
      409,
      'Class code already exists',
    ],
    [
      'an end before the start',
      { name: 'X', startDate: '2026-05-02', endDate: '2026-05-01' },
      400,
      'End date must be after start date',
    ],
    ['an empty name', { name: '   ' }, 400, undefined],
    ['a code over 20 characters', { name: 'X', code: 'C'.repeat(21) }, 400, undefined],
  ])('refuses %s', async (_case, body, status, message) => {
    await newClass({ name: 'Lớp có mã', code: 'VLSI-01' });
    const reply = await asOwner('POST', '/classes', body);
    expect(reply.status).toBe(status);
    if (message) expect(reply.body.message).toBe(message);
  });

  it('edits details, clears a code and dates with null, and refuses a period turned around', async () => {
    const made = await newClass({ name: 'Lớp A', code: 'A1', startDate: '2026-03-01' });
    const edited = await asOwner('PATCH', `/classes/${made.id}`, {
      name: 'Lớp A mới',
      code: null,
      startDate: null,
      endDate: '2026-09-30',
    });
    expect(edited.body.data).toMatchObject({
      name: 'Lớp A mới',
      code: null,
      startDate: null,
      endDate: '2026-09-30',
    });
    const turned = await asOwner('PATCH', `/classes/${made.id}`, { startDate: '2026-10-01' });
    expect(turned.status).toBe(400);
    expect((await asOwner('GET', `/classes/${made.id}`)).body.data.startDate).toBeNull();
  });

  it("keeps one organization's classes from another's staff", async () => {
    const made = await newClass();
    const other = (await svc.signIn(EMAILS.oneOrgTeacher)).accessToken;
    expect((await svc.api('GET', '/classes', { token: other })).body.data).toEqual([]);
    for (const [method, body] of [
      ['GET', undefined],
      ['PATCH', { name: 'Chiếm' }],
      ['DELETE', undefined],
    ] as const) {
      const reply = await svc.api(method, `/classes/${made.id}`, {
        token: other,
        ...(body ? { body } : {}),
      });
      expect(reply.status, method).toBe(404);
    }
  });
});

describe('members', () => {
  it('adds one, several, refuses strangers and repeats, and takes one back after a removal', async () => {
    const made = await newClass();
    const path = `/classes/${made.id}/members`;
    expect((await asOwner('POST', path, { userId: binhId })).status).toBe(201);
    expect((await asOwner('POST', path, { userId: binhId })).body.message).toBe(
      'Student is already in this class',
    );
    const teacherId = svc.ctx.db.findUserByEmail(EMAILS.twoOrgTeacher)!.id;
    const stranger = await asOwner('POST', path, { userId: teacherId });
    expect([stranger.status, stranger.body.message]).toEqual([404, 'Student not found']);
    // One stranger refuses the whole batch.
    const mixed = await asOwner('POST', `${path}/bulk`, { userIds: [anId, teacherId] });
    expect(mixed.status).toBe(404);
    expect((await asOwner('GET', path)).body.data).toHaveLength(1);

    const bulk = await asOwner('POST', `${path}/bulk`, { userIds: [anId, binhId] });
    expect(bulk.body.data.map((m: Json) => m.studentEmail).sort()).toEqual(
      [EMAILS.learner, EMAILS.neverSignedIn].sort(),
    );
    expect((await asOwner('DELETE', `${path}/${binhId}`)).status).toBe(200);
    expect((await asOwner('DELETE', `${path}/${binhId}`)).body.message).toBe(
      'Student is not in this class',
    );
    await asOwner('POST', path, { userId: binhId });
    const members = (await asOwner('GET', path)).body.data as Json[];
    expect(members.find((m) => m.studentId === binhId)).toMatchObject({
      studentName: expect.any(String),
      studentEmail: EMAILS.neverSignedIn,
    });
    expect(classMemberIds(svc.ctx.db, ORG_IDS.bachKhoa, made.id)?.sort()).toEqual(
      [anId, binhId].sort(),
    );
    expect(classMemberIds(svc.ctx.db, ORG_IDS.saoMai, made.id)).toBeUndefined();
  });
});

describe('contents', () => {
  it('adds each kind with its title, refuses repeats and other organizations, and removes', async () => {
    const made = await newClass();
    const path = `/classes/${made.id}/contents`;
    const chapter = [...svc.ctx.db.learning.chapters.values()].find((c) => c.courseId === COURSE)!;
    const lecture = [...svc.ctx.db.learning.lectures.values()].find((l) => l.courseId === COURSE)!;
    const test = [...svc.ctx.db.exams.tests.values()].find((t) => t.orgId === ORG_IDS.bachKhoa)!;
    const bodies = [
      { contentType: 'course', courseId: COURSE, isRequired: true },
      { contentType: 'chapter', chapterId: chapter.id },
      { contentType: 'lecture', lectureId: lecture.id },
      { contentType: 'test', testId: test.id },
    ];
    for (const body of bodies) expect((await asOwner('POST', path, body)).status).toBe(201);
    const again = await asOwner('POST', path, bodies[0]);
    expect([again.status, again.body.message]).toEqual([409, 'Content is already in this class']);
    const foreign = await asOwner('POST', path, {
      contentType: 'course',
      courseId: OTHER_ORG_COURSE,
    });
    expect([foreign.status, foreign.body.message]).toEqual([404, 'Content not found']);

    const listed = (await asOwner('GET', path)).body.data as Json[];
    const byType = Object.fromEntries(listed.map((c) => [c.contentType, c]));
    expect(byType.course).toMatchObject({
      courseId: COURSE,
      isRequired: true,
      courseTitle: expect.any(String),
    });
    expect(byType.chapter).toMatchObject({
      chapterId: chapter.id,
      chapterTitle: chapter.title,
      isRequired: false,
    });
    expect(byType.lecture).toMatchObject({ lectureId: lecture.id, lectureTitle: lecture.title });
    expect(byType.test).toMatchObject({ testId: test.id, testTitle: test.name });
    expect((await asOwner('GET', `/classes/${made.id}`)).body.data.contentCount).toBe(4);

    expect((await asOwner('DELETE', `${path}/test/${test.id}`)).status).toBe(200);
    expect((await asOwner('DELETE', `${path}/test/${test.id}`)).status).toBe(404);
    expect((await asOwner('DELETE', `${path}/nonsense/${test.id}`)).status).toBe(404);
    expect((await asOwner('GET', path)).body.data).toHaveLength(3);
  });

  it('lists the course an import named as the class content', async () => {
    const record = {
      id: 'imported-class',
      orgId: ORG_IDS.bachKhoa,
      code: 'IMP1',
      name: 'Lớp nhập',
      status: 'draft' as const,
      isPublic: false,
      startDate: null,
      endDate: null,
      courseId: COURSE,
      teacherId: null,
      memberIds: [],
      createdAt: svc.clock.now(),
    };
    classesOf(svc.ctx.db).push(record);
    const listed = (await asOwner('GET', '/classes/imported-class/contents')).body.data as Json[];
    expect(listed).toEqual([expect.objectContaining({ contentType: 'course', courseId: COURSE })]);
  });
});

describe('what a class opens', () => {
  const opens = async () =>
    (await svc.api('GET', `/me/courses/${COURSE}`, { token: binh })).status === 200;
  const classGrants = async () =>
    (
      (await asOwner('GET', `/enrollments?studentId=${binhId}&courseId=${COURSE}`)).body
        .data as Json[]
    ).filter((e) => e.type === 'class');

  it('opens content to members only while published, within the class period', async () => {
    const made = await newClass({ name: 'Lớp mở', startDate: '2026-03-01', endDate: '2026-08-31' });
    await asOwner('POST', `/classes/${made.id}/members`, { userId: binhId });
    await asOwner('POST', `/classes/${made.id}/contents`, {
      contentType: 'course',
      courseId: COURSE,
    });
    expect(await opens()).toBe(false);

    await asOwner('PATCH', `/classes/${made.id}`, { status: 'published' });
    expect(await opens()).toBe(true);
    expect(await classGrants()).toEqual([
      expect.objectContaining({
        status: 'active',
        termStart: '2026-03-01',
        termEnd: '2026-08-31',
        sourceClassId: made.id,
      }),
    ]);

    // Back to draft closes it; publishing again reopens the same grant.
    await asOwner('PATCH', `/classes/${made.id}`, { status: 'draft' });
    expect(await opens()).toBe(false);
    await asOwner('PATCH', `/classes/${made.id}`, { status: 'published' });
    expect(await opens()).toBe(true);
    expect(await classGrants()).toHaveLength(1);

    // A period that has ended reads as expired.
    await asOwner('PATCH', `/classes/${made.id}`, {
      startDate: '2026-01-01',
      endDate: '2026-02-01',
    });
    expect((await classGrants())[0].status).toBe('expired');
  });

  it.each([
    ['removing the member', (id: string) => asOwner('DELETE', `/classes/${id}/members/${binhId}`)],
    [
      'removing the content',
      (id: string) => asOwner('DELETE', `/classes/${id}/contents/course/${COURSE}`),
    ],
    ['deleting the class', (id: string) => asOwner('DELETE', `/classes/${id}`)],
  ])('closes it again on %s', async (_case, close) => {
    const made = await newClass();
    await asOwner('POST', `/classes/${made.id}/members`, { userId: binhId });
    await asOwner('POST', `/classes/${made.id}/contents`, {
      contentType: 'course',
      courseId: COURSE,
    });
    await asOwner('PATCH', `/classes/${made.id}`, { status: 'published' });
    expect(await opens()).toBe(true);
    expect((await close(made.id)).status).toBe(200);
    expect(await opens()).toBe(false);
    expect((await classGrants()).map((e) => e.status)).toEqual(['revoked']);
  });
});
