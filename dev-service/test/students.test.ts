// The organization's learners as its staff see them, and one learner's sign-in sessions: only
// the caller's own organization, searched the way the page folds Vietnamese text.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { classesOf } from '../src/imports/classes.js';
import { ORG_IDS } from '../src/store/seed.js';
import { DEVICE, EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;
let owner: string;
let foreign: string;
let an: string;
let binh: string;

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
  an = svc.ctx.db.findUserByEmail(EMAILS.learner)!.id;
  binh = svc.ctx.db.findUserByEmail(EMAILS.neverSignedIn)!.id;
  classesOf(svc.ctx.db).push({
    id: 'lop-vlsi',
    orgId: ORG_IDS.bachKhoa,
    code: 'VLSI01',
    name: 'Lớp Thiết kế VLSI',
    status: 'published',
    isPublic: false,
    startDate: null,
    endDate: null,
    courseId: null,
    teacherId: null,
    memberIds: [an],
    createdAt: 0,
  });
});
afterAll(() => svc.close());

const get = async (path: string, token = owner) => svc.api('GET', path, { token });

describe('GET /students', () => {
  it("lists the organization's learners only, with profile, classes and dates", async () => {
    const reply = await get('/students');
    expect(reply.status).toBe(200);
    const rows: Json[] = reply.body.data;
    const emails = rows.map((r) => r.email);
    expect(emails).toEqual(expect.arrayContaining([EMAILS.learner, EMAILS.neverSignedIn]));
    expect(emails).not.toContain(EMAILS.owner);
    expect(emails).not.toContain(EMAILS.twoOrgTeacher);
    expect(rows.find((r) => r.userId === an)).toMatchObject({
      occupation: 'student',
      institution: 'Trường Đại học Bách khoa Hà Nội',
      classes: [{ id: 'lop-vlsi', name: 'Lớp Thiết kế VLSI', code: 'VLSI01' }],
      createdAt: expect.stringMatching(/^\d{4}-\d{2}-\d{2}T/),
      joinedAt: expect.stringMatching(/^\d{4}-\d{2}-\d{2}T/),
    });
    expect(rows.find((r) => r.userId === binh)).toMatchObject({ classes: [] });
    const names = rows.map((r) => r.fullName);
    expect(names).toEqual([...names].sort((a, b) => a.localeCompare(b, 'vi')));
  });

  it.each([
    ['a name without its marks', 'binh', [EMAILS.neverSignedIn]],
    ['a class name', 'vlsi', [EMAILS.learner]],
    ['an occupation as the page names it', 'nguoi di lam', [EMAILS.neverSignedIn]],
    ['an institution', 'lac hong', [EMAILS.neverSignedIn]],
    ['nothing known', 'zzz', []],
  ])('searches by %s', async (_, q, expected) => {
    const rows: Json[] = (await get(`/students?q=${encodeURIComponent(q)}`)).body.data;
    expect(rows.map((r) => r.email).filter((e) => e.startsWith('hocvien.'))).toEqual(expected);
  });

  it('answers one learner, and any other account as unknown', async () => {
    expect((await get(`/students/${an}`)).body.data).toMatchObject({ email: EMAILS.learner });
    const teacher = svc.ctx.db.findUserByEmail(EMAILS.twoOrgTeacher)!.id;
    for (const [id, token] of [
      [teacher, owner],
      [an, foreign],
    ] as const) {
      const reply = await get(`/students/${id}`, token);
      expect(reply.status).toBe(404);
      expect(reply.body.message).toBe('Student not found');
    }
  });
});

describe("a learner's sign-in sessions", () => {
  it('lists them newest first and ends one, after which its tokens stop working', async () => {
    const signedIn = await svc.signIn(EMAILS.neverSignedIn);
    svc.clock.advance(60);
    const later = svc.ctx.sessions.open(
      svc.ctx.db.users.get(binh)!,
      { ...DEVICE, deviceName: 'Máy tính phòng lab' },
      '127.0.0.1',
      null,
    );
    const rows: Json[] = (await get(`/students/${binh}/sessions`)).body.data;
    const created = rows.map((r) => Date.parse(r.createdAt));
    expect(created).toEqual([...created].sort((a, b) => b - a));
    expect(rows.find((r) => r.id === later.session.id)).toMatchObject({
      deviceName: 'Máy tính phòng lab',
      isCurrent: true,
    });

    const current = rows.filter((r) => r.isCurrent);
    const target = current.find((r) => r.id !== later.session.id)!;
    expect(
      (await svc.api('DELETE', `/students/${binh}/sessions/${target.id}`, { token: owner })).status,
    ).toBe(200);
    expect((await get('/me', signedIn.accessToken)).status).toBe(401);
    const after: Json[] = (await get(`/students/${binh}/sessions`)).body.data;
    expect(after.find((r) => r.id === target.id)).toMatchObject({ isCurrent: false });

    const again = await svc.api('DELETE', `/students/${binh}/sessions/${target.id}`, {
      token: owner,
    });
    expect(again.status).toBe(409);
  });

  it("refuses a session of another learner and another organization's learner", async () => {
    const theirs = svc.ctx.sessions.open(svc.ctx.db.users.get(an)!, DEVICE, '127.0.0.1', null);
    const mixed = await svc.api('DELETE', `/students/${binh}/sessions/${theirs.session.id}`, {
      token: owner,
    });
    expect(mixed.status).toBe(404);
    expect(mixed.body.message).toBe('Session not found');
    expect(svc.ctx.sessions.isLive(theirs.session)).toBe(true);
    expect((await get(`/students/${an}/sessions`, foreign)).status).toBe(404);
  });
});
