// Account administration as platform administrators use it, and who else is turned away.
import { afterAll, beforeAll, beforeEach, afterEach, describe, expect, it } from 'vitest';
import { DEMO_PASSWORD, ORG_IDS } from '../src/store/seed.js';
import { DEVICE, EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

const SOME_ID = '00000000-0000-4000-8000-000000000000';

describe('who may call the account administration', () => {
  let svc: Service;
  const tokens: Record<string, string | undefined> = {};
  beforeAll(async () => {
    svc = await startService();
    tokens.platformAdmin = (await svc.signIn(EMAILS.admin)).accessToken;
    tokens.owner = (await svc.signIn(EMAILS.owner)).accessToken;
    tokens.teacher = (await svc.signIn(EMAILS.oneOrgTeacher)).accessToken;
    tokens.learner = (await svc.signIn(EMAILS.learner)).accessToken;
    tokens.nobody = undefined;
  });
  afterAll(() => svc.close());

  const account = { email: 'x@lumora.vn', fullName: 'X', password: 'matkhau123' };
  const routes: [string, string, unknown?][] = [
    ['GET', '/admin/users'],
    ['GET', `/admin/users/${SOME_ID}`],
    ['PATCH', `/admin/users/${SOME_ID}/kind`, { kind: 'teacher' }],
    ['PATCH', `/admin/users/${SOME_ID}/status`, { status: 'approved' }],
    ['POST', `/admin/users/${SOME_ID}/revoke-sessions`],
    ['GET', `/admin/users/${SOME_ID}/sessions`],
    ['DELETE', `/admin/users/${SOME_ID}/sessions/${SOME_ID}`],
    ['DELETE', `/admin/users/${SOME_ID}`],
    ['GET', `/admin/users/${SOME_ID}/enrollments`],
    ['GET', `/admin/users/${SOME_ID}/exam-attempts`],
    ['POST', '/admin/users', account],
    ['POST', '/admin/users/teachers', account],
    ['POST', '/admin/users/students', account],
  ];
  const expected: Record<string, (method: string, path: string) => number[]> = {
    platformAdmin: (method, path) =>
      path.includes(SOME_ID) ? [404] : method === 'POST' ? [201, 409] : [200],
    // Staff may search their own organization's members, nothing else here.
    owner: (method, path) => (method === 'GET' && path === '/admin/users' ? [200] : [403]),
    teacher: (method, path) => (method === 'GET' && path === '/admin/users' ? [200] : [403]),
    learner: () => [403],
    nobody: () => [401],
  };

  it.each(routes)('%s %s', async (method, path, body) => {
    const got: Record<string, number> = {};
    const want: Record<string, boolean> = {};
    for (const [who, allowed] of Object.entries(expected)) {
      const token = tokens[who];
      const reply = await svc.api(method, path, {
        ...(token ? { token } : {}),
        ...(body === undefined ? {} : { body }),
      });
      got[who] = reply.status;
      want[who] = allowed(method, path).includes(reply.status);
    }
    expect(Object.values(want).every(Boolean), JSON.stringify(got)).toBe(true);
  });
});

describe('the account search of organization staff', () => {
  let svc: Service;
  afterAll(() => svc.close());

  it('finds only members of the organization the caller works in', async () => {
    svc = await startService();
    const owner = (await svc.signIn(EMAILS.owner)).accessToken;
    const search = async (text: string): Promise<Json[]> =>
      (await svc.api('GET', `/admin/users?search=${encodeURIComponent(text)}`, { token: owner }))
        .body.data;
    // A learner of Bách khoa is found; the platform administrator, who is no member, is not.
    expect((await search('hocvien.an')).map((u) => u.email)).toEqual([EMAILS.learner]);
    expect(await search('admin@lumora.vn')).toEqual([]);
    const members = new Set(svc.ctx.db.membersOf(ORG_IDS.bachKhoa).map((m) => m.userId));
    const everyone = await search('');
    expect(everyone.length).toBe(members.size);
    expect(everyone.every((u) => members.has(u.id))).toBe(true);
  });
});

const asAdmin = (method: string, path: string, body?: unknown) =>
  svc.api(method, path, { token, ...(body === undefined ? {} : { body }) });
const list = async (query = ''): Promise<Json[]> =>
  (await asAdmin('GET', `/admin/users${query}`)).body.data;
const byEmail = async (email: string): Promise<Json> =>
  (await list(`?search=${encodeURIComponent(email)}`)).find((u) => u.email === email);

let svc: Service;
let token: string;
let adminId: string;
async function freshService() {
  svc = await startService();
  const session = await svc.signIn(EMAILS.admin);
  token = session.accessToken;
  adminId = session.user.id;
}

describe('listing accounts', () => {
  beforeAll(freshService);
  afterAll(() => svc.close());

  it('lists accounts by kind rank, newest first within a kind, with kinds and memberships', async () => {
    const rows = await list();
    const ranks = rows.map((u) => ['admin', 'teacher', 'user', 'student'].indexOf(u.kinds[0]));
    expect(ranks).toEqual([...ranks].sort((a, b) => a - b));
    for (let i = 1; i < rows.length; i++) {
      if (ranks[i] === ranks[i - 1])
        expect(Date.parse(rows[i - 1].createdAt)).toBeGreaterThanOrEqual(
          Date.parse(rows[i].createdAt),
        );
    }
    const thu = rows.find((u) => u.email === EMAILS.twoOrgTeacher);
    expect(thu.kinds).toEqual(['teacher']);
    expect(thu.memberships.length).toBe(2);
    expect(rows.find((u) => u.email === EMAILS.admin)).toMatchObject({
      platformRole: 'admin',
      kinds: ['admin'],
    });
    expect(rows.some((u) => 'passwordHash' in u)).toBe(false);
  });

  it.each([
    ['?search=HOCVIEN.CHI', [EMAILS.awaitingApproval]],
    ['?search=%20chi%40lumora%20', [EMAILS.awaitingApproval]],
    ['?status=suspended', [EMAILS.suspended]],
    ['?status=pending', [EMAILS.unverified]],
    ['?platformRole=admin', [EMAILS.admin]],
  ])('filters %s', async (query, emails) => {
    expect((await list(query)).map((u) => u.email)).toEqual(emails);
  });

  it('finds names without their Vietnamese marks', async () => {
    const chi = await byEmail(EMAILS.awaitingApproval);
    const folded = chi.fullName.normalize('NFD').replace(/\p{M}/gu, '').replace(/đ/gi, 'd');
    expect((await list(`?search=${encodeURIComponent(folded)}`)).map((u) => u.id)).toContain(
      chi.id,
    );
  });
});

describe('changing accounts', () => {
  beforeEach(freshService);
  afterEach(() => svc.close());

  it('creates each kind of account; the temporary password is kept only as a hash and signs in', async () => {
    const cases: [string, Json, string[]][] = [
      ['/admin/users', { platformRole: 'admin' }, ['admin']],
      ['/admin/users', { platformRole: 'user' }, ['user']],
      [
        '/admin/users',
        {
          asStudent: true,
          dob: '2004-02-01',
          occupation: 'student',
          institution: ' ĐH Bách khoa ',
        },
        ['student'],
      ],
      [
        '/admin/users/teachers',
        { specialization: 'Thiết kế số', yearsOfExperience: 4 },
        ['teacher'],
      ],
      ['/admin/users/students', {}, ['student']],
    ];
    for (const [i, [path, extra, kinds]] of cases.entries()) {
      const email = `moi.${i}@lumora.vn`;
      const password = `TamThoi#${i}2345`;
      const created = await asAdmin('POST', path, {
        email,
        fullName: ` Người mới ${i} `,
        password,
        phone: '',
        ...extra,
      });
      expect(created.status, JSON.stringify(created.body)).toBe(201);
      const view = (await asAdmin('GET', `/admin/users/${created.body.data.id}`)).body.data;
      expect(view).toMatchObject({
        email,
        fullName: `Người mới ${i}`,
        status: 'approved',
        phone: null,
        kinds,
      });
      const stored = svc.ctx.db.users.get(view.id)!;
      expect(stored.passwordHash).not.toContain(password);
      expect(svc.mailLines.join('\n')).not.toContain(password);
      await svc.signIn(email, password);
    }
    const learner = await byEmail('moi.2@lumora.vn');
    expect(svc.ctx.db.studentProfiles.get(learner.id)).toMatchObject({
      dob: '2004-02-01',
      institution: 'ĐH Bách khoa',
    });
  });

  it('refuses a taken address, a short password, a bad phone and unknown organizations', async () => {
    const base = { fullName: 'A', password: 'matkhau123' };
    const cases: [string, Json, number][] = [
      ['/admin/users', { ...base, email: EMAILS.learner.toUpperCase() }, 409],
      ['/admin/users', { ...base, email: 'a@lumora.vn', password: 'ngan123' }, 400],
      ['/admin/users/teachers', { ...base, email: 'a@lumora.vn', phone: '09x' }, 400],
      ['/admin/users/students', { ...base, email: 'a@lumora.vn', orgIds: [SOME_ID] }, 404],
    ];
    for (const [path, body, status] of cases) {
      expect((await asAdmin('POST', path, body)).status).toBe(status);
    }
    expect(await byEmail('a@lumora.vn')).toBeUndefined();
  });

  it('approves, rejects, locks and unlocks along the account states only', async () => {
    const chi = await byEmail(EMAILS.awaitingApproval);
    const an = await byEmail(EMAILS.learner);
    const status = (id: string, next: string) =>
      asAdmin('PATCH', `/admin/users/${id}/status`, { status: next });

    expect((await status(an.id, 'approved')).status).toBe(409);
    expect((await status(an.id, 'active')).status).toBe(409);
    expect((await status(chi.id, 'approved')).body.data.status).toBe('approved');
    await svc.signIn(EMAILS.awaitingApproval);

    const anSession = await svc.signIn(EMAILS.learner);
    expect((await status(an.id, 'suspended')).body.data.status).toBe('suspended');
    expect((await svc.api('GET', '/me', { token: anSession.accessToken })).status).toBe(401);
    await expect(svc.signIn(EMAILS.learner)).rejects.toThrow(/suspended/);
    expect((await status(an.id, 'active')).body.data.status).toBe('active');
    await svc.signIn(EMAILS.learner);

    expect((await status(adminId, 'suspended')).body.message).toBe(
      'You cannot change your own account',
    );
  });

  it('changes kinds, keeping owners in their organizations, and refuses its own and the last admin', async () => {
    const kind = (id: string, next: string) =>
      asAdmin('PATCH', `/admin/users/${id}/kind`, { kind: next });
    const an = await byEmail(EMAILS.learner);
    expect((await kind(an.id, 'teacher')).body.data.kinds).toEqual(['teacher']);
    expect((await kind(an.id, 'user')).body.data).toMatchObject({
      kinds: ['user'],
      memberships: [],
    });
    expect((await kind(an.id, 'student')).body.data.kinds).toEqual(['student']);
    expect((await kind(an.id, 'admin')).body.data.kinds).toEqual(['admin', 'student']);

    const owner = await byEmail(EMAILS.owner);
    const demoted = (await kind(owner.id, 'user')).body.data;
    expect(demoted.memberships.map((m: Json) => m.isOwner)).toEqual([true]);

    const self = await kind(adminId, 'user');
    expect(self.status).toBe(409);
    expect(self.body.message).toBe('You cannot change your own account');

    // With a second administrator in place, the first may lose the kind; the last may not.
    const second = await svc.signIn(an.email);
    expect(
      (
        await svc.api('PATCH', `/admin/users/${adminId}/kind`, {
          token: second.accessToken,
          body: { kind: 'user' },
        })
      ).status,
    ).toBe(200);
    const last = await svc.api('PATCH', `/admin/users/${an.id}/kind`, {
      token: (await svc.signIn(an.email)).accessToken,
      body: { kind: 'user' },
    });
    expect(last.status).toBe(409);
  });

  it('refuses to remove the last administrator even by another account', async () => {
    const an = await byEmail(EMAILS.learner);
    await asAdmin('PATCH', `/admin/users/${an.id}/kind`, { kind: 'admin' });
    await asAdmin('PATCH', `/admin/users/${an.id}/status`, { status: 'suspended' }).then((r) =>
      expect(r.body.message).toBe('Platform administrator accounts cannot be locked or deleted'),
    );
    const reply = await svc.api('PATCH', `/admin/users/${adminId}/kind`, {
      token: (await svc.signIn(an.email)).accessToken,
      body: { kind: 'student' },
    });
    expect(reply.status).toBe(200);
    const lastOne = await svc.api('PATCH', `/admin/users/${an.id}/kind`, {
      token: (await svc.signIn(EMAILS.admin)).accessToken,
      body: { kind: 'user' },
    });
    expect(lastOne.status).toBe(403);
  });

  it('lists and ends sessions, and deletes an account for good', async () => {
    const an = await byEmail(EMAILS.learner);
    const one = await svc.signIn(EMAILS.learner);
    await svc.signIn(EMAILS.learner);
    const sessions = (await asAdmin('GET', `/admin/users/${an.id}/sessions`)).body.data;
    expect(sessions.filter((s: Json) => s.isCurrent).length).toBeGreaterThanOrEqual(2);
    expect(
      (await asAdmin('DELETE', `/admin/users/${adminId}/sessions/${sessions[0].id}`)).status,
    ).toBe(404);
    expect(
      (await asAdmin('POST', `/admin/users/${an.id}/revoke-sessions`)).body.data.revoked,
    ).toBeGreaterThanOrEqual(2);
    expect((await svc.api('GET', '/me', { token: one.accessToken })).status).toBe(401);

    expect((await asAdmin('DELETE', `/admin/users/${an.id}`)).status).toBe(200);
    expect((await asAdmin('GET', `/admin/users/${an.id}`)).status).toBe(404);
    const start = await svc.api('POST', '/auth/sessions', {
      body: { email: EMAILS.learner, password: DEMO_PASSWORD, ...DEVICE },
    });
    expect(start.status).toBe(401);
    expect((await asAdmin('DELETE', `/admin/users/${adminId}`)).status).toBe(409);
  });

  it("reads an account's grants and exam attempts with the test names", async () => {
    const an = await byEmail(EMAILS.learner);
    const grants = (await asAdmin('GET', `/admin/users/${an.id}/enrollments`)).body.data;
    expect(grants.length).toBeGreaterThan(0);
    expect(grants.every((g: Json) => g.studentId === an.id && g.resourceTitle)).toBe(true);
    const attempts = (await asAdmin('GET', `/admin/users/${an.id}/exam-attempts`)).body.data;
    expect(attempts.length).toBeGreaterThan(0);
    expect(attempts.every((a: Json) => typeof a.testName === 'string')).toBe(true);
    const none = await byEmail(EMAILS.unverified);
    expect((await asAdmin('GET', `/admin/users/${none.id}/exam-attempts`)).body.data).toEqual([]);
  });
});
