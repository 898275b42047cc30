import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_PASSWORD, seedSessionId } from '../src/store/seed.js';
import { DEVICE, EMAILS, startService, type Service, type Session } from './harness.js';

let svc: Service;
beforeAll(async () => {
  svc = await startService();
});
afterAll(() => svc.close());

const refresh = (s: Session) =>
  svc.api('POST', '/auth/sessions/refresh', { body: { refreshToken: s.refreshToken } });
const startSignIn = (email: string, password: string) =>
  svc.api('POST', '/auth/sessions', { body: { email, password, ...DEVICE } });

describe('profile details', () => {
  let session: Session;
  beforeAll(async () => {
    session = await svc.signIn(EMAILS.twoOrgTeacher);
  });
  const patch = (body: unknown) => svc.api('PATCH', '/me', { token: session.accessToken, body });

  it.each([
    { phone: '+84 (24) 3869.2222-1', stored: '+84 (24) 3869.2222-1' },
    { phone: '  0912 345 678  ', stored: '0912 345 678' },
    { phone: '', stored: null },
    { phone: null, stored: null },
  ])('stores phone $phone as $stored', async ({ phone, stored }) => {
    const reply = await patch({ fullName: '  Lê Thị Thu  ', phone });
    expect(reply.status).toBe(200);
    expect(reply.body.data).toMatchObject({ fullName: 'Lê Thị Thu', phone: stored });
    const me = await svc.api('GET', '/me', { token: session.accessToken });
    expect(me.body.data.phone).toBe(stored);
  });

  it.each([
    { why: 'a phone with a letter', body: { phone: '0912a45678' }, path: 'phone' },
    { why: 'a phone of 21 characters', body: { phone: '1'.repeat(21) }, path: 'phone' },
    { why: 'a blank full name', body: { fullName: '  ' }, path: 'fullName' },
    { why: 'a full name of 256 characters', body: { fullName: 'a'.repeat(256) }, path: 'fullName' },
  ])('refuses $why with 400 and changes nothing', async ({ body, path }) => {
    await patch({ fullName: 'Lê Thị Thu', phone: '0904 111 222' });
    const reply = await patch(body);
    expect(reply.status).toBe(400);
    expect(reply.body.details.map((d: { path: string }) => d.path)).toEqual([path]);
    const me = await svc.api('GET', '/me', { token: session.accessToken });
    expect(me.body.data).toMatchObject({ fullName: 'Lê Thị Thu', phone: '0904 111 222' });
  });

  it('keeps a member that is left out', async () => {
    await patch({ fullName: 'Lê Thị Thu', phone: '0904 111 222' });
    const reply = await patch({ fullName: 'Lê Thu' });
    expect(reply.body.data).toMatchObject({ fullName: 'Lê Thu', phone: '0904 111 222' });
  });

  it('needs a signed-in caller', async () => {
    expect((await svc.api('PATCH', '/me', { body: { fullName: 'X' } })).status).toBe(401);
  });
});

describe('password change', () => {
  const change = (s: Session, currentPassword: string, newPassword: string) =>
    svc.api('POST', '/auth/me/password', {
      token: s.accessToken,
      body: { currentPassword, newPassword },
    });

  it.each([
    {
      why: 'a wrong current password',
      current: 'lumora@123',
      next: 'MatKhauMoi@1',
      status: 401,
      message: 'Current password is incorrect',
    },
    {
      why: 'a new password equal to the current one',
      current: DEMO_PASSWORD,
      next: DEMO_PASSWORD,
      status: 422,
      message: 'New password must be different from the current password',
    },
    {
      why: 'a new password of 7 characters',
      current: DEMO_PASSWORD,
      next: 'x'.repeat(7),
      status: 400,
      message: 'Invalid request',
    },
    {
      why: 'a new password of 129 characters',
      current: DEMO_PASSWORD,
      next: 'x'.repeat(129),
      status: 400,
      message: 'Invalid request',
    },
  ])('$why → $status and the user stays signed in', async ({ current, next, status, message }) => {
    const session = await svc.signIn(EMAILS.owner);
    const reply = await change(session, current, next);
    expect(reply.status).toBe(status);
    expect(reply.body.message).toBe(message);
    expect((await svc.api('GET', '/me', { token: session.accessToken })).status).toBe(200);
    expect((await refresh(session)).status).toBe(200);
  });

  it('replaces the password and ends every session, this one included', async () => {
    const here = await svc.signIn(EMAILS.staffWithLinked);
    const elsewhere = await svc.signIn(EMAILS.staffWithLinked);
    expect(await change(here, DEMO_PASSWORD, 'MatKhauMoi@2026')).toMatchObject({
      status: 200,
      body: { data: null },
    });
    for (const s of [here, elsewhere]) {
      expect((await svc.api('GET', '/me', { token: s.accessToken })).status).toBe(401);
      expect((await refresh(s)).status).toBe(401);
    }
    expect((await startSignIn(EMAILS.staffWithLinked, DEMO_PASSWORD)).status).toBe(401);
    const again = await svc.signIn(EMAILS.staffWithLinked, 'MatKhauMoi@2026');
    expect(again.user.email).toBe(EMAILS.staffWithLinked);
  });
});

describe('sign-in sessions', () => {
  type Row = {
    id: string;
    createdAt: string;
    expiresAt: string;
    isCurrent: boolean;
    isThisDevice: boolean;
    revokedAt: string | null;
  };
  const list = async (s: Session): Promise<Row[]> => {
    const reply = await svc.api('GET', '/auth/sessions', { token: s.accessToken });
    expect(reply.status).toBe(200);
    return reply.body.data;
  };

  it('lists the seeded history newest first, with live ones marked and this device singled out', async () => {
    const session = await svc.signIn(EMAILS.learner);
    const rows = await list(session);
    const byId = new Map(rows.map((r) => [r.id, r]));
    const created = rows.map((r) => Date.parse(r.createdAt));
    expect(created).toEqual([...created].sort((a, b) => b - a));
    expect(byId.get(seedSessionId(1))).toMatchObject({
      deviceName: 'Lumora Learning Desktop',
      location: 'Hà Nội, Việt Nam',
      ipAddress: '113.190.45.12',
      isCurrent: true,
      isThisDevice: false,
    });
    // Revoked, expired, and a sign-in that told nothing about its device.
    expect(byId.get(seedSessionId(3))).toMatchObject({
      isCurrent: false,
      revokedAt: expect.any(String),
    });
    expect(byId.get(seedSessionId(4))).toMatchObject({ isCurrent: false, revokedAt: null });
    expect(Date.parse(byId.get(seedSessionId(4))!.expiresAt)).toBeLessThan(svc.clock.now());
    expect(byId.get(seedSessionId(5))).toMatchObject({
      deviceName: null,
      location: null,
      isCurrent: true,
    });
    expect(rows.filter((r) => r.isThisDevice)).toHaveLength(1);
    expect(rows.find((r) => r.isThisDevice)).toMatchObject({
      ipAddress: '127.0.0.1',
      isCurrent: true,
    });
  });

  it("shows one session's detail to its owner only", async () => {
    const learner = await svc.signIn(EMAILS.learner);
    const teacher = await svc.signIn(EMAILS.oneOrgTeacher);
    const mine = await svc.api('GET', `/auth/sessions/${seedSessionId(2)}`, {
      token: learner.accessToken,
    });
    expect(mine.body.data).toMatchObject({ id: seedSessionId(2), location: 'Hà Nội, Việt Nam' });
    for (const id of [seedSessionId(2), 'khong-co']) {
      const other = await svc.api('GET', `/auth/sessions/${id}`, { token: teacher.accessToken });
      expect(other.status).toBe(404);
      expect(other.body.message).toBe('Session not found');
    }
  });

  it('revokes another device: its refresh token stops working, this device carries on', async () => {
    const here = await svc.signIn(EMAILS.admin);
    const other = await svc.signIn(EMAILS.admin);
    const otherId = (await list(other)).find((r) => r.isThisDevice)!.id;

    const reply = await svc.api('DELETE', `/auth/sessions/${otherId}`, { token: here.accessToken });
    expect(reply).toMatchObject({ status: 200, body: { data: null } });
    expect((await refresh(other)).status).toBe(401);
    expect((await svc.api('GET', '/me', { token: other.accessToken })).status).toBe(401);
    expect((await svc.api('GET', '/me', { token: here.accessToken })).status).toBe(200);
    expect((await list(here)).find((r) => r.id === otherId)).toMatchObject({ isCurrent: false });

    const twice = await svc.api('DELETE', `/auth/sessions/${otherId}`, { token: here.accessToken });
    expect(twice.status).toBe(409);
  });

  it("refuses to revoke someone else's session", async () => {
    const intruder = await svc.signIn(EMAILS.oneOrgTeacher);
    const reply = await svc.api('DELETE', `/auth/sessions/${seedSessionId(11)}`, {
      token: intruder.accessToken,
    });
    expect(reply.status).toBe(404);
    expect(svc.ctx.db.sessions.get(seedSessionId(11))!.revokedAt).toBeNull();
  });

  it('revokes the session in use when asked to', async () => {
    const here = await svc.signIn(EMAILS.oneOrgTeacher);
    const id = (await list(here)).find((r) => r.isThisDevice)!.id;
    expect(
      (await svc.api('DELETE', `/auth/sessions/${id}`, { token: here.accessToken })).status,
    ).toBe(200);
    expect((await refresh(here)).status).toBe(401);
  });

  it('signs out everywhere: every live session of the user ends, nobody else is touched', async () => {
    const here = await svc.signIn(EMAILS.twoOrgTeacher);
    const elsewhere = await svc.signIn(EMAILS.twoOrgTeacher);
    const bystander = await svc.signIn(EMAILS.owner);
    const liveBefore = (await list(here)).filter((r) => r.isCurrent).length;

    const reply = await svc.api('DELETE', '/auth/sessions', { token: here.accessToken });
    expect(reply).toMatchObject({ status: 200, body: { data: { revoked: liveBefore } } });
    for (const s of [here, elsewhere]) expect((await refresh(s)).status).toBe(401);
    expect(svc.ctx.db.sessions.get(seedSessionId(11))!.revokedAt).not.toBeNull();
    expect((await refresh(bystander)).status).toBe(200);

    const after = await svc.signIn(EMAILS.twoOrgTeacher);
    expect((await list(after)).filter((r) => r.isCurrent)).toHaveLength(1);
  });
});

describe('teacher profile', () => {
  const read = (s: Session, userId: string) =>
    svc.api('GET', `/users/${userId}/profile?type=teacher`, { token: s.accessToken });
  const patch = (s: Session, body: unknown) =>
    svc.api('PATCH', '/me/teacher-profile', { token: s.accessToken, body });

  it('is readable by any signed-in user; a teacher without one reads 404', async () => {
    const learner = await svc.signIn(EMAILS.learner);
    const leThu = svc.ctx.db.findUserByEmail(EMAILS.twoOrgTeacher)!.id;
    const phamNam = svc.ctx.db.findUserByEmail(EMAILS.oneOrgTeacher)!.id;
    expect((await read(learner, leThu)).body.data).toMatchObject({
      workplace: 'Trường Đại học Bách khoa Hà Nội',
      yearsOfExperience: 9,
    });
    expect((await read(learner, phamNam)).status).toBe(404);
    expect((await svc.api('GET', `/users/${leThu}/profile?type=teacher`)).status).toBe(401);
    expect(
      (await svc.api('GET', `/users/${leThu}/profile?type=other`, { token: learner.accessToken }))
        .status,
    ).toBe(400);
  });

  it('is created on first save; left-out years are kept, empty texts become null', async () => {
    const teacher = await svc.signIn(EMAILS.oneOrgTeacher);
    const id = teacher.user.id;
    const first = await patch(teacher, {
      workplace: '  Công ty Vi mạch Sao Mai ',
      specialization: 'Kiểm chứng UVM',
      bio: 'Mười năm kiểm chứng SoC.',
      yearsOfExperience: 10,
    });
    expect(first.status).toBe(200);
    const second = await patch(teacher, { workplace: 'Sao Mai', specialization: '', bio: null });
    expect(second.body.data).toMatchObject({
      workplace: 'Sao Mai',
      specialization: null,
      bio: null,
      yearsOfExperience: 10,
    });
    expect((await read(teacher, id)).body.data).toEqual(second.body.data);
  });

  it.each([
    { why: 'workplace of 256 characters', body: { workplace: 'a'.repeat(256) }, path: 'workplace' },
    {
      why: 'specialization of 256 characters',
      body: { specialization: 'a'.repeat(256) },
      path: 'specialization',
    },
    { why: 'bio of 1001 characters', body: { bio: 'a'.repeat(1001) }, path: 'bio' },
    { why: 'negative years', body: { yearsOfExperience: -1 }, path: 'yearsOfExperience' },
    { why: 'fractional years', body: { yearsOfExperience: 2.5 }, path: 'yearsOfExperience' },
    { why: 'years as text', body: { yearsOfExperience: '5' }, path: 'yearsOfExperience' },
  ])('refuses $why with 400', async ({ body, path }) => {
    const teacher = await svc.signIn(EMAILS.twoOrgTeacher);
    const reply = await patch(teacher, body);
    expect(reply.status).toBe(400);
    expect(reply.body.details.map((d: { path: string }) => d.path)).toEqual([path]);
  });

  it('accepts a bio of exactly 1000 characters', async () => {
    const teacher = await svc.signIn(EMAILS.twoOrgTeacher);
    expect((await patch(teacher, { bio: 'a'.repeat(1000) })).status).toBe(200);
  });

  it('belongs to staff only', async () => {
    const learner = await svc.signIn(EMAILS.learner);
    expect((await patch(learner, { workplace: 'Nơi nào đó' })).status).toBe(403);
    expect(svc.ctx.db.teacherProfiles.has(learner.user.id)).toBe(false);
  });
});

describe('student profile', () => {
  const patch = (s: Session, body: unknown) =>
    svc.api('PATCH', '/me/student-profile', { token: s.accessToken, body });
  const mine = (s: Session) => svc.api('GET', '/me/student-profile', { token: s.accessToken });

  it('reads the declared details, 404 when none, and saves nulls for empty fields', async () => {
    const an = await svc.signIn(EMAILS.learner);
    expect((await mine(an)).body.data).toMatchObject({
      dob: '2004-05-12',
      occupation: 'student',
      institution: 'Trường Đại học Bách khoa Hà Nội',
    });
    const admin = await svc.signIn(EMAILS.admin);
    expect((await mine(admin)).status).toBe(404);

    const saved = await patch(an, { dob: null, occupation: 'employee', institution: '' });
    expect(saved.body.data).toMatchObject({ dob: null, occupation: 'employee', institution: null });
    expect((await mine(an)).body.data).toEqual(saved.body.data);
  });

  it.each([
    { why: 'an impossible date', body: { dob: '2004-13-01' } },
    { why: 'a date with a time', body: { dob: '2004-05-12T00:00:00Z' } },
    { why: 'a date in the future', body: { dob: '2027-01-01' } },
    { why: 'an unknown occupation', body: { occupation: 'farmer' } },
    { why: 'an institution of 256 characters', body: { institution: 'a'.repeat(256) } },
  ])('refuses $why with 400', async ({ body }) => {
    const binh = await svc.signIn(EMAILS.neverSignedIn);
    const before = (await mine(binh)).body.data;
    expect((await patch(binh, body)).status).toBe(400);
    expect((await mine(binh)).body.data).toEqual(before);
  });

  it("is shown to the learner's own staff, not to other learners or other organizations", async () => {
    const anId = svc.ctx.db.findUserByEmail(EMAILS.learner)!.id;
    const read = (s: Session) =>
      svc.api('GET', `/users/${anId}/profile?type=student`, { token: s.accessToken });
    expect((await read(await svc.signIn(EMAILS.owner))).status).toBe(200);
    expect((await read(await svc.signIn(EMAILS.oneOrgTeacher))).status).toBe(403);
    expect((await read(await svc.signIn(EMAILS.neverSignedIn))).status).toBe(403);
  });
});
