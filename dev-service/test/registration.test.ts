import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEVICE, EMAILS, startService, type Service } from './harness.js';

let svc: Service;
beforeAll(async () => {
  svc = await startService();
});
afterAll(() => svc.close());

const PASSWORD = 'MatKhau#2026';
let serial = 0;
const freshEmail = () => `dang.ky.${++serial}@gmail.com`;

const register = (body: Record<string, unknown>) => svc.api('POST', '/auth/users', { body });
const registerNew = (email = freshEmail(), extra: Record<string, unknown> = {}) =>
  register({ email, password: PASSWORD, fullName: 'Đặng Thị Hoa', ...extra });
const verify = (email: string, otp: string | undefined) =>
  svc.api('POST', '/auth/users/verify-email', { body: { email, otp } });
const resend = (email: string) =>
  svc.api('POST', '/auth/users/resend-verification', { body: { email } });
const startSignIn = (email: string, password = PASSWORD) =>
  svc.api('POST', '/auth/sessions', { body: { email, password, ...DEVICE } });
const otherCode = (code: string) => ((Number(code) + 1) % 1_000_000).toString().padStart(6, '0');

describe('institution list for the sign-up form', () => {
  const names = async (query: string) => {
    const reply = await svc.api('GET', `/reference-institutions${query}`);
    expect(reply.status).toBe(200);
    return reply.body.data.map((i: { name: string }) => i.name) as string[];
  };

  it('answers without a token, per type, sorted, each entry with a name', async () => {
    const schools = await names('?type=school');
    const companies = await names('?type=company');
    expect(schools).toContain('Trường Đại học Bách khoa Hà Nội');
    expect(schools.some((n) => n.startsWith('Trường Cao đẳng'))).toBe(true);
    expect(companies).toContain('Công ty Vi mạch Sao Mai');
    expect(schools.filter((n) => companies.includes(n))).toEqual([]);
    expect([...schools].sort((a, b) => a.localeCompare(b, 'vi'))).toEqual(schools);
    expect((await names('')).length).toBe(schools.length + companies.length);
  });

  it.each([
    { q: 'bach khoa', expected: 'Trường Đại học Bách khoa Hà Nội' },
    { q: 'BÁCH KHOA', expected: 'Trường Đại học Bách khoa – Đại học Đà Nẵng' },
    { q: 'da nang', expected: 'Trường Đại học Bách khoa – Đại học Đà Nẵng' },
    { q: '  cần thơ ', expected: 'Trường Đại học Cần Thơ' },
  ])('search "$q" ignores case and diacritics', async ({ q, expected }) => {
    const found = await names(`?type=school&q=${encodeURIComponent(q)}`);
    expect(found).toContain(expected);
    expect(found.length).toBeLessThan((await names('?type=school')).length);
  });

  it('refuses an unknown type', async () => {
    expect((await svc.api('GET', '/reference-institutions?type=hospital')).status).toBe(400);
  });
});

describe('registration', () => {
  it('creates an unverified account and mails a verification code', async () => {
    const email = freshEmail();
    const reply = await registerNew(`  ${email.toUpperCase()} `);
    expect(reply.status).toBe(201);
    expect(reply.body.data).toMatchObject({ email, fullName: 'Đặng Thị Hoa', status: 'pending' });
    const code = await svc.latestCode(email, 'verify-email');
    expect(svc.mailLines).toContain(`[mail] verification code for ${email}: ${code}`);
    // The password is kept only as a hash.
    expect(svc.ctx.db.findUserByEmail(email)!.passwordHash).not.toContain(PASSWORD);
  });

  it.each([
    { why: 'a seeded account', email: EMAILS.learner },
    { why: 'an address in other letter case', email: EMAILS.learner.toUpperCase() },
  ])('answers 409 for $why', async ({ email }) => {
    const reply = await registerNew(email);
    expect(reply.status).toBe(409);
    expect(reply.body).toEqual({ error: 'ConflictError', message: 'Email already registered' });
  });

  it.each([
    { why: 'password of 7 characters', body: { password: 'x'.repeat(7) }, path: 'password' },
    { why: 'password of 129 characters', body: { password: 'x'.repeat(129) }, path: 'password' },
    { why: 'blank full name', body: { fullName: '   ' }, path: 'fullName' },
    { why: 'full name of 256 characters', body: { fullName: 'a'.repeat(256) }, path: 'fullName' },
    { why: 'address without domain', body: { email: 'hoa@' }, path: 'email' },
    { why: 'occupation outside the list', body: { occupation: 'retired' }, path: 'occupation' },
    { why: 'impossible birth date', body: { dob: '2005-02-30' }, path: 'dob' },
    { why: 'birth date in the future', body: { dob: '2030-01-01' }, path: 'dob' },
    {
      why: 'institution of 256 characters',
      body: { institution: 'b'.repeat(256) },
      path: 'institution',
    },
  ])('refuses $why with 400 naming the field', async ({ body, path }) => {
    const reply = await register({
      email: freshEmail(),
      password: PASSWORD,
      fullName: 'Đặng Thị Hoa',
      ...body,
    });
    expect(reply.status).toBe(400);
    expect(reply.body.error).toBe('ValidationError');
    expect(reply.body.details.map((d: { path: string }) => d.path)).toContain(path);
  });

  it('accepts the 8 and 128 character bounds of the password', async () => {
    expect((await registerNew(freshEmail(), { password: 'x'.repeat(8) })).status).toBe(201);
    expect((await registerNew(freshEmail(), { password: 'x'.repeat(128) })).status).toBe(201);
  });

  it('keeps the declared details as the student profile, and none when nothing was declared', async () => {
    const declared = freshEmail();
    await registerNew(declared, {
      dob: '2006-09-01',
      occupation: 'student',
      institution: '  Trường Đại học Cần Thơ ',
    });
    const bare = freshEmail();
    await registerNew(bare);
    expect(svc.ctx.db.studentProfiles.get(svc.ctx.db.findUserByEmail(declared)!.id)).toMatchObject({
      dob: '2006-09-01',
      occupation: 'student',
      institution: 'Trường Đại học Cần Thơ',
    });
    expect(svc.ctx.db.studentProfiles.has(svc.ctx.db.findUserByEmail(bare)!.id)).toBe(false);
  });
});

describe('e-mail verification', () => {
  it.each([
    { why: 'a wrong code', advance: 0, right: false },
    { why: 'the right code after its 10 minutes', advance: 600, right: true },
  ])('$why → 422 and the account stays unverified', async ({ advance, right }) => {
    const email = freshEmail();
    await registerNew(email);
    const code = (await svc.latestCode(email, 'verify-email'))!;
    svc.clock.advance(advance);
    const reply = await verify(email, right ? code : otherCode(code));
    expect(reply.status).toBe(422);
    expect(reply.body).toEqual({
      error: 'UnprocessableEntityError',
      message: 'Invalid or expired code',
    });
    expect(svc.ctx.db.findUserByEmail(email)!.status).toBe('pending');
  });

  it('refuses a password-reset code in place of the verification code', async () => {
    const email = freshEmail();
    await registerNew(email);
    await svc.api('POST', '/auth/password/forgot', { body: { email } });
    const resetCode = await svc.latestCode(email, 'password-reset');
    expect(resetCode).toMatch(/^\d{6}$/);
    expect((await verify(email, resetCode)).status).toBe(422);
  });

  it('walks registration → code → waiting for approval → approval → sign-in', async () => {
    const email = freshEmail();
    await registerNew(email);

    // Before verification, signing in leads back to verification with a fresh code.
    const early = await startSignIn(email);
    expect(early.body.data).toEqual({ nextStep: 'verify-email' });

    const done = await verify(email, await svc.latestCode(email, 'verify-email'));
    expect(done).toMatchObject({ status: 200, body: { data: { email, status: 'registered' } } });
    expect((await verify(email, await svc.latestCode(email, 'verify-email'))).status).toBe(422);

    const waiting = await startSignIn(email);
    expect(waiting.status).toBe(401);
    expect(waiting.body.message).toContain('not yet approved');

    const approved = await svc.call('POST', `/dev/approve?email=${encodeURIComponent(email)}`);
    expect(approved.body.data).toEqual({ email, status: 'approved' });

    const session = await svc.signIn(email, PASSWORD);
    expect(session.user).toMatchObject({ email, role: 'student' });
    expect(session.user.spaces.personal).toMatchObject({ orgSlug: 'lumora' });
    const me = await svc.api('GET', '/me', { token: session.accessToken });
    expect(me.body.data.status).toBe('active');
  });

  it('approves at once when the organization approves this kind of account automatically', async () => {
    const lumora = svc.ctx.db.findOrganizationBySlug('lumora')!.id;
    svc.ctx.db.approvalSettings.set(lumora, {
      enabled: true,
      ageRuleEnabled: true,
      ageMin: 18,
      ageMax: 25,
      occupationRuleEnabled: true,
      allowedOccupations: ['student'],
      schoolRuleEnabled: false,
      allowedSchools: [],
      eduEmailRuleEnabled: false,
      updatedAt: svc.clock.now(),
    });
    try {
      const young = freshEmail();
      await registerNew(young, { dob: '2005-06-01', occupation: 'student' });
      const older = freshEmail();
      await registerNew(older, { dob: '1990-06-01', occupation: 'student' });
      const passes = await verify(young, await svc.latestCode(young, 'verify-email'));
      const waits = await verify(older, await svc.latestCode(older, 'verify-email'));
      expect(passes.body.data.status).toBe('approved');
      expect(waits.body.data.status).toBe('registered');
    } finally {
      svc.ctx.db.approvalSettings.delete(lumora);
    }
  });
});

describe('resending the verification code', () => {
  it('sends at once, refuses within 60 s, sends again after; only the newest code works', async () => {
    const email = freshEmail();
    await registerNew(email);
    const first = (await svc.latestCode(email, 'verify-email'))!;

    expect(await resend(email)).toMatchObject({ status: 200, body: { data: null } });
    const second = (await svc.latestCode(email, 'verify-email'))!;
    if (second !== first) expect((await verify(email, first)).status).toBe(422);

    svc.clock.advance(59);
    const tooSoon = await resend(email);
    expect(tooSoon.status).toBe(429);
    expect(tooSoon.body).toEqual({ error: 'TooManyRequestsError', message: 'Too many requests' });

    svc.clock.advance(1);
    expect((await resend(email)).status).toBe(200);
    const third = (await svc.latestCode(email, 'verify-email'))!;
    expect((await verify(email, third)).body.data.status).toBe('registered');
  });

  it('gives a new code after the last one was spent on wrong tries', async () => {
    const email = freshEmail();
    await registerNew(email);
    const code = (await svc.latestCode(email, 'verify-email'))!;
    for (let i = 0; i < 5; i++) await verify(email, otherCode(code));
    expect((await resend(email)).status).toBe(200);
    const fresh = await svc.latestCode(email, 'verify-email');
    expect((await verify(email, fresh)).status).toBe(200);
  });

  it.each([
    { why: 'an unknown address', email: 'khong.ton.tai@gmail.com' },
    { why: 'an already verified account', email: EMAILS.learner },
  ])('answers 200 for $why and mails nothing', async ({ email }) => {
    const before = svc.mailLines.length;
    expect(await resend(email)).toMatchObject({ status: 200, body: { data: null } });
    expect(svc.mailLines.length).toBe(before);
  });
});

describe('development approval', () => {
  it.each([
    { why: 'an unverified account', email: EMAILS.unverified, status: 409 },
    { why: 'a suspended account', email: EMAILS.suspended, status: 409 },
    { why: 'an unknown address', email: 'khong.ton.tai@gmail.com', status: 404 },
  ])('refuses $why', async ({ email, status }) => {
    const reply = await svc.call('POST', `/dev/approve?email=${encodeURIComponent(email)}`);
    expect(reply.status).toBe(status);
  });
});
