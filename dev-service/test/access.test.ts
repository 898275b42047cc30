import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ORG_IDS } from '../src/store/seed.js';
import { DEVICE, EMAILS, startService, type Service } from './harness.js';

let svc: Service;
beforeAll(async () => {
  svc = await startService();
});
afterAll(() => svc.close());

const enter = (token: string, orgId: string | null) =>
  svc.api('POST', '/auth/context', { token, body: { orgId } });
const summary = (token: string) => svc.api('GET', '/org/summary', { token });

describe('organization context', () => {
  it.each([
    {
      who: 'platform administrator',
      email: EMAILS.admin,
      org: ORG_IDS.lumora,
      role: 'admin',
      permission: 'edit',
    },
    {
      who: 'teacher, second organization',
      email: EMAILS.twoOrgTeacher,
      org: ORG_IDS.saoMai,
      role: 'teacher',
      permission: 'view',
    },
    {
      who: 'owner, own organization',
      email: EMAILS.owner,
      org: ORG_IDS.bachKhoa,
      role: 'admin',
      permission: 'edit',
    },
    {
      who: 'platform administrator, an organization without her',
      email: EMAILS.admin,
      org: ORG_IDS.bachKhoa,
      role: 'admin',
      permission: 'edit',
    },
  ])('$who may enter the organization', async ({ email, org, role, permission }) => {
    const session = await svc.signIn(email);
    const reply = await enter(session.accessToken, org);
    expect(reply.status).toBe(200);
    const { accessToken, org: membership, spaces } = reply.body.data;
    expect(membership).toMatchObject({ orgId: org, role, permission });
    expect(spaces).toEqual(session.user.spaces);
    const seen = await summary(accessToken);
    expect(seen.body.data).toMatchObject({ orgId: org, role });
    // The earlier token keeps its own context.
    const before = await svc.api('GET', '/me', { token: session.accessToken });
    expect(before.body.data.org?.orgId ?? null).toBe(session.user.org?.orgId ?? null);
  });

  it.each([
    {
      who: 'teacher of one organization, other organization',
      email: EMAILS.oneOrgTeacher,
      org: ORG_IDS.bachKhoa,
    },
    {
      who: 'learner, home organization of the platform',
      email: EMAILS.learner,
      org: ORG_IDS.lumora,
    },
    {
      who: 'anyone, unknown organization',
      email: EMAILS.owner,
      org: 'f0000000-0000-4000-8000-000000000000',
    },
  ])('$who → 403', async ({ email, org }) => {
    const session = await svc.signIn(email);
    const reply = await enter(session.accessToken, org);
    expect(reply.status).toBe(403);
    expect(reply.body.error).toBe('ForbiddenError');
  });

  it('lets a platform administrator enter the home organization without a membership there', async () => {
    const db = svc.ctx.db;
    const admin = db.findUserByEmail(EMAILS.admin)!;
    const membership = db.membership(admin.id, ORG_IDS.lumora)!;
    membership.active = false;
    try {
      const session = await svc.signIn(EMAILS.admin);
      const reply = await enter(session.accessToken, ORG_IDS.lumora);
      expect(reply.body.data.org).toMatchObject({ slug: 'lumora', role: 'admin' });
    } finally {
      membership.active = true;
    }
  });

  it('answers 403 "Missing organization context" without an organization, and works once one is entered', async () => {
    const session = await svc.signIn(EMAILS.admin);
    expect(session.user.org).toBeNull();
    const refused = await summary(session.accessToken);
    expect(refused.status).toBe(403);
    expect(refused.body).toEqual({
      error: 'ForbiddenError',
      message: 'Missing organization context',
    });

    const entered = await enter(session.accessToken, ORG_IDS.lumora);
    const ok = await summary(entered.body.data.accessToken);
    expect(ok.status).toBe(200);
    expect(ok.body.data).toMatchObject({ name: 'Lumora', slug: 'lumora', memberCount: 1 });

    const left = await enter(entered.body.data.accessToken, null);
    expect(left.body.data.org).toBeNull();
    expect((await summary(left.body.data.accessToken)).body.message).toBe(
      'Missing organization context',
    );
  });

  it('drops the context of a token once its membership ends', async () => {
    const session = await svc.signIn(EMAILS.oneOrgTeacher);
    expect((await summary(session.accessToken)).status).toBe(200);
    const membership = svc.ctx.db.membership(session.user.id, ORG_IDS.saoMai)!;
    membership.active = false;
    try {
      expect((await summary(session.accessToken)).body.message).toBe(
        'Missing organization context',
      );
    } finally {
      membership.active = true;
    }
  });

  it('counts the members of the organization', async () => {
    const session = await svc.signIn(EMAILS.owner);
    const reply = await summary(session.accessToken);
    // owner, two teachers, six learner accounts (one of them the linked one)
    expect(reply.body.data).toMatchObject({
      name: 'Trường Đại học Bách khoa',
      slug: 'bach-khoa',
      memberCount: 9,
    });
  });
});

describe('linked student account', () => {
  const switchTo = (token: string) =>
    svc.api('POST', '/auth/linked-student/switch', { token, body: DEVICE });

  it('switches a staff member into the existing linked account with a full session', async () => {
    const staff = await svc.signIn(EMAILS.staffWithLinked);
    const me = await svc.api('GET', '/me', { token: staff.accessToken });
    expect(me.body.data.linkedStudent).toEqual({
      id: expect.any(String),
      fullName: 'Võ Thị Lan (học viên)',
      email: 'vo.lan+hocvien@lumora.vn',
    });

    const reply = await switchTo(staff.accessToken);
    expect(reply.status).toBe(200);
    const student = reply.body.data;
    expect(student.user).toMatchObject({
      email: 'vo.lan+hocvien@lumora.vn',
      role: 'student',
      org: { slug: 'bach-khoa', role: 'student' },
      spaces: { platform: false, personal: { orgSlug: 'bach-khoa' }, workspaces: [] },
    });
    expect((await svc.api('GET', '/me', { token: student.accessToken })).body.data.email).toBe(
      'vo.lan+hocvien@lumora.vn',
    );
    const refreshed = await svc.api('POST', '/auth/sessions/refresh', {
      body: { refreshToken: student.refreshToken },
    });
    expect(refreshed.body.data.user.email).toBe('vo.lan+hocvien@lumora.vn');
    // Leaving the student view signs the student session out, not the staff one.
    await svc.api('DELETE', '/auth/sessions/current', { token: student.accessToken, body: {} });
    expect((await svc.api('GET', '/me', { token: staff.accessToken })).status).toBe(200);
  });

  it('answers 404 before the account exists, creates it once, then switches', async () => {
    const owner = await svc.signIn(EMAILS.owner);
    const missing = await switchTo(owner.accessToken);
    expect(missing.status).toBe(404);
    expect(missing.body).toEqual({
      error: 'NotFoundError',
      message: 'Linked student account not found',
    });

    const created = await svc.api('POST', '/me/linked-student', { token: owner.accessToken });
    expect(created.status).toBe(201);
    expect(created.body.data.email).toBe('chutruong.bk+hocvien@lumora.vn');
    expect((await svc.api('POST', '/me/linked-student', { token: owner.accessToken })).status).toBe(
      409,
    );

    const switched = await switchTo(owner.accessToken);
    expect(switched.body.data.user).toMatchObject({
      email: 'chutruong.bk+hocvien@lumora.vn',
      role: 'student',
    });
    expect(switched.body.data.user.org.orgId).toBe(ORG_IDS.bachKhoa);
    const me = await svc.api('GET', '/me', { token: owner.accessToken });
    expect(me.body.data.linkedStudent).toEqual({
      id: created.body.data.id,
      fullName: created.body.data.fullName,
      email: 'chutruong.bk+hocvien@lumora.vn',
    });
  });

  it.each([
    {
      who: 'a learner',
      email: EMAILS.learner,
      status: 403,
      message: 'Insufficient role in this organization',
    },
    {
      who: 'a platform administrator outside any organization',
      email: EMAILS.admin,
      status: 403,
      message: 'Missing organization context',
    },
  ])('is not created for $who', async ({ email, status, message }) => {
    const session = await svc.signIn(email);
    const reply = await svc.api('POST', '/me/linked-student', { token: session.accessToken });
    expect(reply.status).toBe(status);
    expect(reply.body.message).toBe(message);
  });

  it('cannot be created from inside a linked student account', async () => {
    const staff = await svc.signIn(EMAILS.staffWithLinked);
    const student = (await switchTo(staff.accessToken)).body.data;
    const reply = await svc.api('POST', '/me/linked-student', { token: student.accessToken });
    expect(reply.status).toBe(403);
  });
});

describe('profile', () => {
  it.each([
    {
      email: EMAILS.learner,
      fields: {
        fullName: 'Nguyễn Văn An',
        status: 'active',
        role: 'student',
        phone: '0912 345 678',
        linkedStudent: null,
        avatarUrl: 'https://media.lumora.localhost/avatars/hocvien-an.png',
      },
    },
    {
      email: EMAILS.owner,
      fields: {
        fullName: 'Trần Văn Hùng',
        role: 'admin',
        org: { orgName: 'Trường Đại học Bách khoa', isOwner: true },
      },
    },
    {
      email: EMAILS.admin,
      fields: { fullName: 'Nguyễn Quản Trị', role: 'admin', platformRole: 'admin', org: null },
    },
  ])('GET /me describes $email', async ({ email, fields }) => {
    const session = await svc.signIn(email);
    const reply = await svc.api('GET', '/me', { token: session.accessToken });
    expect(reply.body.data).toMatchObject({
      id: session.user.id,
      email,
      avatarUrl: null,
      ...fields,
    });
    expect(reply.body.data).not.toHaveProperty('passwordHash');
  });
});
