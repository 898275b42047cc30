// Organizations and their members: the platform administrators' calls, an organization's own
// staff calls, and who may make the calls whose rules are not the common staff rules.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { NotificationCenter } from '../src/notifications/center.js';
import { ORG_IDS } from '../src/store/seed.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;

const CALLERS = [
  'nobody',
  'learner',
  'view teacher',
  'edit teacher',
  'owner',
  'foreign teacher',
  'platform admin',
  'platform admin in its organization',
] as const;
type CallerKind = (typeof CALLERS)[number];
const tokens = {} as Record<CallerKind, string | undefined>;

const idOf = (email: string) => svc.ctx.db.findUserByEmail(email)!.id;

async function as(caller: CallerKind, method: string, path: string, body?: unknown) {
  const token = tokens[caller];
  return svc.api(method, path, { ...(token ? { token } : {}), ...(body ? { body } : {}) });
}

const ok = async (caller: CallerKind, method: string, path: string, body?: unknown) => {
  const reply = await as(caller, method, path, body);
  if (reply.status >= 300) throw new Error(`${method} ${path}: ${JSON.stringify(reply.body)}`);
  return reply.body.data as Json;
};

let serial = 0;
/** A fresh active account nobody has added anywhere yet. */
function freshUser(status: 'active' | 'approved' | 'suspended' = 'active'): string {
  const id = `f0000000-0000-4000-8000-${String(++serial).padStart(12, '0')}`;
  svc.ctx.db.addUser({
    id,
    email: `nguoi.moi${serial}@lumora.vn`,
    fullName: `Người Mới ${serial}`,
    passwordHash: 'x',
    status,
    platformRole: null,
    phone: null,
    avatarUrl: null,
    createdAt: svc.clock.now(),
    linkedToUserId: null,
  });
  return id;
}

/** A verified learner of Bách khoa waiting for approval. */
function pendingSignUp(): string {
  const id = freshUser();
  svc.ctx.db.users.get(id)!.status = 'registered';
  svc.ctx.db.addMembership({
    orgId: ORG_IDS.bachKhoa,
    userId: id,
    role: 'student',
    permission: 'view',
    isOwner: false,
    active: true,
    joinedAt: svc.clock.now(),
  });
  return id;
}

function addToBachKhoa(userId: string, role: 'student' | 'teacher' = 'teacher') {
  svc.ctx.db.addMembership({
    orgId: ORG_IDS.bachKhoa,
    userId,
    role,
    permission: 'edit',
    isOwner: false,
    active: true,
    joinedAt: svc.clock.now(),
  });
}

beforeAll(async () => {
  svc = await startService();
  const signIn = async (email: string) => (await svc.signIn(email)).accessToken;
  tokens.learner = await signIn(EMAILS.learner);
  tokens.owner = await signIn(EMAILS.owner);
  tokens['foreign teacher'] = await signIn(EMAILS.oneOrgTeacher);
  tokens['platform admin'] = await signIn(EMAILS.admin);
  tokens['platform admin in its organization'] = (
    await svc.api('POST', '/auth/context', {
      token: tokens['platform admin'],
      body: { orgId: ORG_IDS.lumora },
    })
  ).body.data.accessToken;
  const leThu = await signIn(EMAILS.twoOrgTeacher);
  tokens['edit teacher'] = (
    await svc.api('POST', '/auth/context', { token: leThu, body: { orgId: ORG_IDS.bachKhoa } })
  ).body.data.accessToken;
  svc.ctx.db.membership(idOf(EMAILS.staffWithLinked), ORG_IDS.bachKhoa)!.permission = 'view';
  tokens['view teacher'] = await signIn(EMAILS.staffWithLinked);
});
afterAll(() => svc.close());

describe('who may call', () => {
  const newOrg = async () =>
    (await ok('platform admin', 'POST', '/admin/organizations', { name: `Tổ chức ${++serial}` }))
      .id as string;

  interface Row {
    method: string;
    path: string;
    ok: number;
    /** Builds what the call works on and returns the path to call. */
    setUp?: () => Promise<string> | string;
    body?: () => unknown;
  }

  const platformRows: Row[] = [
    { method: 'GET', path: '/admin/organizations', ok: 200 },
    { method: 'GET', path: `/admin/organizations/${ORG_IDS.saoMai}`, ok: 200 },
    { method: 'POST', path: '/admin/organizations', ok: 201, body: () => ({ name: 'Mới' }) },
    {
      method: 'PUT',
      path: '',
      setUp: async () => `/admin/organizations/${await newOrg()}/owner`,
      ok: 200,
      body: () => ({ ownerId: null }),
    },
    { method: 'GET', path: `/admin/organizations/${ORG_IDS.saoMai}/members`, ok: 200 },
    {
      method: 'POST',
      path: '',
      setUp: async () => `/admin/organizations/${await newOrg()}/members`,
      ok: 201,
      body: () => ({ userId: idOf(EMAILS.oneOrgTeacher), role: 'teacher', permission: 'view' }),
    },
    {
      method: 'PATCH',
      path: '',
      setUp: async () => {
        const id = await newOrg();
        await ok('platform admin', 'POST', `/admin/organizations/${id}/members`, {
          userId: idOf(EMAILS.learner),
          role: 'student',
          permission: 'view',
        });
        return `/admin/organizations/${id}/members/${idOf(EMAILS.learner)}`;
      },
      ok: 200,
      body: () => ({ role: 'teacher', permission: 'view' }),
    },
    {
      method: 'DELETE',
      path: '',
      setUp: async () => {
        const id = await newOrg();
        await ok('platform admin', 'POST', `/admin/organizations/${id}/members`, {
          userId: idOf(EMAILS.learner),
          role: 'student',
          permission: 'view',
        });
        return `/admin/organizations/${id}/members/${idOf(EMAILS.learner)}`;
      },
      ok: 200,
    },
    { method: 'GET', path: '/admin/users/owner-candidates?search=lan', ok: 200 },
  ];

  // Platform administration is for platform administrators, in an organization or not.
  const platformExpected = (row: Row, caller: CallerKind) =>
    caller === 'nobody' ? 401 : caller.startsWith('platform admin') ? row.ok : 403;

  it.each(
    platformRows.flatMap((row) =>
      CALLERS.map((caller) => ({ row, caller, status: platformExpected(row, caller) })),
    ),
  )('$row.method $row.path as $caller → $status', async ({ row, caller, status }) => {
    const path = row.setUp ? await row.setUp() : row.path;
    const reply = await as(caller, row.method, path, row.body?.());
    expect({ status: reply.status, body: reply.body }).toMatchObject({ status });
  });

  // Owner rights: the caller administers the organization of the token. The platform
  // administrator inside its own organization is that organization's administrator, so a
  // Bách khoa record is unknown there.
  const ownerRows: (Row & { record: boolean })[] = [
    {
      method: 'PATCH',
      path: '/organization',
      ok: 200,
      record: false,
      // Each caller writes back its organization's own name.
      body: () => undefined,
    },
    { method: 'GET', path: '/organization/account-requests', ok: 200, record: false },
    {
      method: 'POST',
      path: '',
      setUp: () => `/organization/account-requests/${pendingSignUp()}/approve`,
      ok: 200,
      record: true,
    },
    {
      method: 'POST',
      path: '',
      setUp: () => `/organization/account-requests/${pendingSignUp()}/reject`,
      ok: 200,
      record: true,
    },
    {
      method: 'POST',
      path: '/organization/members',
      // A fresh account per cell, which every organization may add.
      setUp: () => '/organization/members',
      body: () => ({ userId: freshUser(), role: 'teacher', permission: 'view' }),
      ok: 201,
      record: false,
    },
    {
      method: 'PATCH',
      path: '',
      setUp: () => {
        const id = freshUser();
        addToBachKhoa(id);
        return `/organization/members/${id}`;
      },
      body: () => ({ role: 'teacher', permission: 'view' }),
      ok: 200,
      record: true,
    },
    {
      method: 'DELETE',
      path: '',
      setUp: () => {
        const id = freshUser();
        addToBachKhoa(id);
        return `/organization/members/${id}`;
      },
      ok: 200,
      record: true,
    },
  ];

  const ownerExpected = (row: Row & { record: boolean }, caller: CallerKind) => {
    switch (caller) {
      case 'nobody':
        return 401;
      case 'owner':
        return row.ok;
      case 'platform admin in its organization':
        return row.record ? 404 : row.ok;
      default:
        return 403;
    }
  };

  it.each(
    ownerRows.flatMap((row) =>
      CALLERS.map((caller) => ({ row, caller, status: ownerExpected(row, caller) })),
    ),
  )('$row.method $row.path as $caller → $status', async ({ row, caller, status }) => {
    const path = row.setUp ? await row.setUp() : row.path;
    let body = row.body?.();
    if (row.path === '/organization' && row.method === 'PATCH') {
      const current = tokens[caller] ? await as(caller, 'GET', '/organization') : undefined;
      body = { name: current?.body?.data?.name ?? 'Tên', logoUrl: null };
    }
    const reply = await as(caller, row.method, path, body);
    expect({ status: reply.status, body: reply.body }).toMatchObject({ status });
  });
});

describe('platform administration of organizations', () => {
  it('creates an organization with the slug its name suggests, numbered when taken', async () => {
    const first = await ok('platform admin', 'POST', '/admin/organizations', {
      name: '  Trung tâm Đào tạo  ',
    });
    const second = await ok('platform admin', 'POST', '/admin/organizations', {
      name: 'Trung tâm Đào tạo',
    });
    const list: Json[] = await ok('platform admin', 'GET', '/admin/organizations');
    const byId = (id: string) => list.find((o) => o.id === id);
    expect(byId(first.id)).toMatchObject({
      name: 'Trung tâm Đào tạo',
      slug: 'trung-tam-dao-tao',
      ownerId: null,
      ownerName: null,
      isMain: false,
    });
    expect(byId(second.id).slug).toBe('trung-tam-dao-tao-2');
    expect(byId(first.id).code).not.toBe(byId(second.id).code);
    expect(list.find((o) => o.slug === 'lumora').isMain).toBe(true);
  });

  it.each([
    { slug: 'bach-khoa', status: 409 },
    { slug: 'hai--gach', status: 400 },
    { slug: 'Chu-Hoa', status: 400 },
    { slug: '-dau', status: 400 },
    { slug: 'a'.repeat(256), status: 400 },
  ])('refuses the slug $slug with $status', async ({ slug, status }) => {
    const reply = await as('platform admin', 'POST', '/admin/organizations', { name: 'X', slug });
    expect(reply.status).toBe(status);
  });

  it('assigns an owner at creation, moves ownership and clears it', async () => {
    const spy = vi.spyOn(NotificationCenter.prototype, 'membershipChanged');
    const first = freshUser();
    const second = freshUser();
    const { id } = await ok('platform admin', 'POST', '/admin/organizations', {
      name: 'Công ty Chip Việt',
      slug: 'chip-viet',
      ownerId: first,
    });
    expect(await ok('platform admin', 'GET', `/admin/organizations/${id}`)).toMatchObject({
      ownerId: first,
      ownerName: svc.ctx.db.users.get(first)!.fullName,
    });
    expect(spy).toHaveBeenCalledWith(first, expect.objectContaining({ orgId: id }));

    await ok('platform admin', 'PUT', `/admin/organizations/${id}/owner`, { ownerId: second });
    const members: Json[] = await ok('platform admin', 'GET', `/admin/organizations/${id}/members`);
    // The previous owner stays on as an editing teacher; the owner's row comes first.
    expect(members.map((m) => [m.userId, m.role, m.permission, m.isOwner])).toEqual([
      [second, 'teacher', 'edit', true],
      [first, 'teacher', 'edit', false],
    ]);

    await ok('platform admin', 'PUT', `/admin/organizations/${id}/owner`, { ownerId: null });
    expect((await ok('platform admin', 'GET', `/admin/organizations/${id}`)).ownerId).toBeNull();
    spy.mockRestore();
  });

  it('adds, changes and removes members, telling each person', async () => {
    const spy = vi.spyOn(NotificationCenter.prototype, 'membershipChanged');
    const { id } = await ok('platform admin', 'POST', '/admin/organizations', { name: 'Nhóm A' });
    const person = freshUser('approved');
    const base = `/admin/organizations/${id}/members`;
    await ok('platform admin', 'POST', base, {
      userId: person,
      role: 'student',
      permission: 'view',
    });
    expect(spy).toHaveBeenLastCalledWith(person, { orgId: id, action: 'added', role: 'student' });

    const again = await as('platform admin', 'POST', base, {
      userId: person,
      role: 'teacher',
      permission: 'edit',
    });
    expect(again.status).toBe(409);

    await ok('platform admin', 'PATCH', `${base}/${person}`, {
      role: 'teacher',
      permission: 'edit',
    });
    expect((await ok('platform admin', 'GET', base))[0]).toMatchObject({
      userId: person,
      role: 'teacher',
      permission: 'edit',
    });

    await ok('platform admin', 'DELETE', `${base}/${person}`);
    expect(spy).toHaveBeenLastCalledWith(person, { orgId: id, action: 'removed' });
    expect(await ok('platform admin', 'GET', base)).toEqual([]);
    expect((await as('platform admin', 'DELETE', `${base}/${person}`)).status).toBe(404);
    // Removed people may come back.
    await ok('platform admin', 'POST', base, {
      userId: person,
      role: 'student',
      permission: 'view',
    });
    spy.mockRestore();
  });

  it.each([
    { who: 'a suspended account', user: () => freshUser('suspended'), status: 422 },
    { who: 'an unknown account', user: () => 'f0000000-0000-4000-8000-0000000fffff', status: 404 },
    {
      who: 'a linked learner account',
      user: () => idOf('vo.lan+hocvien@lumora.vn'),
      status: 422,
    },
  ])('refuses to add $who', async ({ user, status }) => {
    const reply = await as(
      'platform admin',
      'POST',
      `/admin/organizations/${ORG_IDS.saoMai}/members`,
      {
        userId: user(),
        role: 'student',
        permission: 'view',
      },
    );
    expect(reply.status).toBe(status);
  });

  it("keeps the owner's row out of member changes", async () => {
    const owner = idOf(EMAILS.owner);
    const path = `/admin/organizations/${ORG_IDS.bachKhoa}/members/${owner}`;
    expect((await as('platform admin', 'DELETE', path)).status).toBe(409);
    const patch = await as('platform admin', 'PATCH', path, {
      role: 'student',
      permission: 'view',
    });
    expect(patch.status).toBe(409);
  });

  it('offers only active or approved own accounts as owners, folded by search', async () => {
    const found: Json[] = await ok(
      'platform admin',
      'GET',
      `/admin/users/owner-candidates?search=${encodeURIComponent('VO THI')}`,
    );
    // The linked learner account of vo.lan is hers, never a person of its own.
    expect(found.map((c) => c.email)).toEqual([EMAILS.staffWithLinked]);
    const search = async (email: string) =>
      (
        (await ok(
          'platform admin',
          'GET',
          `/admin/users/owner-candidates?search=${email}`,
        )) as Json[]
      ).map((c) => c.email);
    expect(await search(EMAILS.neverSignedIn)).toEqual([EMAILS.neverSignedIn]);
    for (const shut of [EMAILS.suspended, EMAILS.unverified, EMAILS.awaitingApproval])
      expect(await search(shut)).toEqual([]);
  });
});

describe("an organization's own staff", () => {
  it('lets the owner rename and set a logo, and shows it to every staff member', async () => {
    const saved = await ok('owner', 'PATCH', '/organization', {
      name: '  Trường Đại học Bách khoa  ',
      logoUrl: '  https://cdn.lumora.vn/logo/bk.png ',
    });
    expect(saved).toEqual({
      name: 'Trường Đại học Bách khoa',
      slug: 'bach-khoa',
      code: 'BK',
      logoUrl: 'https://cdn.lumora.vn/logo/bk.png',
    });
    expect((await ok('view teacher', 'GET', '/organization')).logoUrl).toBe(
      'https://cdn.lumora.vn/logo/bk.png',
    );
    const cleared = await ok('owner', 'PATCH', '/organization', {
      name: 'Trường Đại học Bách khoa',
      logoUrl: '',
    });
    expect(cleared.logoUrl).toBeNull();
    const blank = await as('owner', 'PATCH', '/organization', { name: '   ', logoUrl: null });
    expect(blank.status).toBe(400);
  });

  it('counts the organization in numbers', async () => {
    const stats = await ok('view teacher', 'GET', '/organization/stats');
    const members: Json[] = await ok('view teacher', 'GET', '/organization/members');
    expect(stats.teachers).toBe(members.filter((m) => m.role === 'teacher').length);
    expect(stats.students).toBe(members.filter((m) => m.role === 'student').length);
    for (const key of ['courses', 'chapters', 'lectures', 'questions'])
      expect(stats[key]).toBeGreaterThan(0);
  });

  it('searches accounts to add only from two characters on', async () => {
    expect(await ok('edit teacher', 'GET', '/organization/members/search?q=l')).toEqual([]);
    const found: Json[] = await ok('edit teacher', 'GET', '/organization/members/search?q=nam');
    expect(found.map((c) => c.email)).toContain(EMAILS.oneOrgTeacher);
    expect((await as('view teacher', 'GET', '/organization/members/search?q=nam')).status).toBe(
      403,
    );
  });

  it('approves and rejects sign-ups; a rejected address may register again', async () => {
    const approved = pendingSignUp();
    const rejected = pendingSignUp();
    const listed: Json[] = await ok('owner', 'GET', '/organization/account-requests');
    expect(listed.map((r) => r.id)).toEqual(expect.arrayContaining([approved, rejected]));
    expect(listed.find((r) => r.id === approved)).toMatchObject({ phone: null });

    await ok('owner', 'POST', `/organization/account-requests/${approved}/approve`);
    expect(svc.ctx.db.users.get(approved)!.status).toBe('approved');
    await ok('owner', 'POST', `/organization/account-requests/${rejected}/reject`);
    expect(svc.ctx.db.users.get(rejected)).toBeUndefined();

    const after: Json[] = await ok('owner', 'GET', '/organization/account-requests');
    expect(after.map((r) => r.id)).not.toContain(approved);
    // Deciding twice finds nothing left to decide.
    const twice = await as('owner', 'POST', `/organization/account-requests/${approved}/approve`);
    expect(twice.status).toBe(404);
    // A learner already let in is no sign-up.
    const learner = await as(
      'owner',
      'POST',
      `/organization/account-requests/${idOf(EMAILS.learner)}/reject`,
    );
    expect(learner.status).toBe(404);
  });

  it("keeps the owner's own row and the caller's own row untouched", async () => {
    const self = await as('owner', 'DELETE', `/organization/members/${idOf(EMAILS.owner)}`);
    expect(self.status).toBe(403);
    const owner = freshUser();
    await ok('platform admin', 'PUT', `/admin/organizations/${ORG_IDS.saoMai}/owner`, {
      ownerId: owner,
    });
    // Sao Mai's owner is someone else: the Bách khoa owner cannot reach it at all.
    const foreign = await as('owner', 'DELETE', `/organization/members/${owner}`);
    expect(foreign.status).toBe(404);
  });

  it('takes the organization out of a removed teacher’s token at once', async () => {
    const teacher = freshUser();
    addToBachKhoa(teacher);
    const session = await (async () => {
      svc.ctx.db.users.get(teacher)!.passwordHash = svc.ctx.db.findUserByEmail(
        EMAILS.owner,
      )!.passwordHash;
      return svc.signIn(svc.ctx.db.users.get(teacher)!.email);
    })();
    expect((await svc.api('GET', '/organization', { token: session.accessToken })).status).toBe(
      200,
    );
    await ok('owner', 'DELETE', `/organization/members/${teacher}`);
    const after = await svc.api('GET', '/organization', { token: session.accessToken });
    expect(after.status).toBe(403);
  });
});
