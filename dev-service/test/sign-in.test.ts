import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_PASSWORD } from '../src/store/seed.js';
import { DEVICE, EMAILS, startService, type Service } from './harness.js';

let svc: Service;
beforeAll(async () => {
  svc = await startService();
});
afterAll(() => svc.close());

const start = (email: string, password = DEMO_PASSWORD) =>
  svc.api('POST', '/auth/sessions', { body: { email, password, ...DEVICE } });
const verify = (email: string, otp: string | undefined) =>
  svc.api('POST', '/auth/sessions/verify-otp', { body: { email, otp, ...DEVICE } });

describe('sign-in with an e-mailed code', () => {
  it.each([
    {
      who: 'platform administrator',
      email: EMAILS.admin,
      role: 'admin',
      platformRole: 'admin',
      org: null,
      spaces: { platform: true, personal: null, workspaceSlugs: ['lumora'] },
    },
    {
      who: 'organization owner',
      email: EMAILS.owner,
      role: 'admin',
      org: { slug: 'bach-khoa', role: 'admin', isOwner: true, permission: 'edit' },
      spaces: { platform: false, personal: null, workspaceSlugs: ['bach-khoa'] },
    },
    {
      who: 'teacher of two organizations',
      email: EMAILS.twoOrgTeacher,
      role: 'teacher',
      org: { slug: 'bach-khoa', role: 'teacher', isOwner: false, permission: 'edit' },
      spaces: { platform: false, personal: null, workspaceSlugs: ['bach-khoa', 'sao-mai'] },
    },
    {
      who: 'learner',
      email: EMAILS.learner,
      role: 'student',
      org: { slug: 'bach-khoa', role: 'student', isOwner: false, permission: 'view' },
      spaces: { platform: false, personal: 'bach-khoa', workspaceSlugs: [] },
    },
  ])('$who gets a session whose user describes the sign-in context', async (c) => {
    const first = await start(`  ${c.email.toUpperCase()} `);
    expect(first).toMatchObject({ status: 200, body: { data: { nextStep: 'verify-otp' } } });
    const code = await svc.latestCode(c.email);
    expect(code).toMatch(/^\d{6}$/);
    expect(svc.mailLines).toContain(`[mail] sign-in code for ${c.email}: ${code}`);

    const done = await verify(c.email, code);
    expect(done.status).toBe(200);
    const { accessToken, refreshToken, user } = done.body.data;
    expect(accessToken).toEqual(expect.any(String));
    expect(refreshToken).toEqual(expect.any(String));
    expect(accessToken).not.toBe(refreshToken);
    expect(user).toMatchObject({ email: c.email, role: c.role });
    expect(user.platformRole).toBe(c.platformRole);
    if (c.org === null) expect(user.org).toBeNull();
    else expect(user.org).toMatchObject(c.org);
    expect(user.spaces.platform).toBe(c.spaces.platform);
    expect(user.spaces.personal?.orgSlug ?? null).toBe(c.spaces.personal);
    expect(user.spaces.workspaces.map((w: { orgSlug: string }) => w.orgSlug)).toEqual(
      c.spaces.workspaceSlugs,
    );

    const me = await svc.api('GET', '/me', { token: accessToken });
    expect(me.body.data).toMatchObject({ email: c.email, role: c.role });
  });

  it('records the device, place, address and time of the sign-in', async () => {
    const session = await svc.signIn(EMAILS.oneOrgTeacher);
    const list = await svc.api('GET', '/auth/sessions', { token: session.accessToken });
    expect(list.status).toBe(200);
    expect(list.body.data).toHaveLength(1);
    expect(list.body.data[0]).toMatchObject({
      deviceType: DEVICE.deviceType,
      deviceName: DEVICE.deviceName,
      deviceId: DEVICE.deviceId,
      location: DEVICE.location,
      ipAddress: '127.0.0.1',
      createdAt: new Date(svc.clock.now()).toISOString(),
      isCurrent: true,
    });
  });

  it('marks an approved account active after its first sign-in', async () => {
    const session = await svc.signIn(EMAILS.neverSignedIn);
    const me = await svc.api('GET', '/me', { token: session.accessToken });
    expect(me.body.data.status).toBe('active');
  });
});

describe('sign-in refusals', () => {
  it.each([
    {
      why: 'wrong password',
      email: EMAILS.learner,
      password: 'lumora@123',
      message: 'Invalid email or password',
    },
    {
      why: 'unknown address',
      email: 'khong.ton.tai@lumora.vn',
      password: DEMO_PASSWORD,
      message: 'Invalid email or password',
    },
    // A wrong password must not reveal the account's state.
    {
      why: 'suspended, wrong password',
      email: EMAILS.suspended,
      password: 'x',
      message: 'Invalid email or password',
    },
    {
      why: 'linked learner account by password',
      email: 'vo.lan+hocvien@lumora.vn',
      password: DEMO_PASSWORD,
      message: 'Invalid email or password',
    },
    {
      why: 'awaiting approval',
      email: EMAILS.awaitingApproval,
      password: DEMO_PASSWORD,
      message: 'Account is not yet approved',
    },
    {
      why: 'suspended',
      email: EMAILS.suspended,
      password: DEMO_PASSWORD,
      message: 'Account is suspended',
    },
  ])('$why → 401 "$message" and no code is sent', async ({ email, password, message }) => {
    const mailed = svc.mailLines.length;
    const reply = await start(email, password);
    expect(reply.status).toBe(401);
    expect(reply.body).toEqual({ error: 'UnauthorizedError', message });
    expect(svc.mailLines.length).toBe(mailed);
  });

  it('leads an unverified address to e-mail verification and sends that code instead', async () => {
    const reply = await start(EMAILS.unverified);
    expect(reply).toMatchObject({ status: 200, body: { data: { nextStep: 'verify-email' } } });
    expect(await svc.latestCode(EMAILS.unverified, 'verify-email')).toMatch(/^\d{6}$/);
    expect(await svc.latestCode(EMAILS.unverified, 'sign-in')).toBeUndefined();
  });

  it.each([
    { why: 'missing password', body: { email: EMAILS.learner } },
    { why: 'no body', body: undefined },
  ])('$why → 400 in the error shape', async ({ body }) => {
    const reply = await svc.api('POST', '/auth/sessions', { body });
    expect(reply.status).toBe(400);
    expect(reply.body).toMatchObject({ error: 'ValidationError', message: expect.any(String) });
  });
});

describe('code verification', () => {
  const email = 'hocvien.an@lumora.vn';
  const otherCode = (code: string) => ((Number(code) + 1) % 1_000_000).toString().padStart(6, '0');

  it.each([
    { why: 'a wrong code', wrongTries: 1, advance: 0, useRightCode: false },
    { why: 'a code past its 10 minutes', wrongTries: 0, advance: 600, useRightCode: true },
    { why: 'the right code after 5 wrong tries', wrongTries: 5, advance: 0, useRightCode: true },
  ])('$why → 422 "Invalid or expired code"', async ({ wrongTries, advance, useRightCode }) => {
    await start(email);
    const code = (await svc.latestCode(email))!;
    for (let i = 0; i < wrongTries; i++) {
      expect((await verify(email, otherCode(code))).status).toBe(422);
    }
    svc.clock.advance(advance);
    const reply = await verify(email, useRightCode ? code : otherCode(code));
    expect(reply.status).toBe(422);
    expect(reply.body).toEqual({
      error: 'UnprocessableEntityError',
      message: 'Invalid or expired code',
    });
  });

  it('accepts a code up to its last second and four wrong tries before it', async () => {
    await start(email);
    const code = (await svc.latestCode(email))!;
    for (let i = 0; i < 4; i++) await verify(email, otherCode(code));
    svc.clock.advance(599);
    expect((await verify(email, code)).status).toBe(200);
  });

  it('uses a code once and only for its own address', async () => {
    await start(email);
    const code = (await svc.latestCode(email))!;
    expect((await verify(EMAILS.owner, code)).status).toBe(422);
    expect((await verify(email, code)).status).toBe(200);
    expect((await verify(email, code)).status).toBe(422);
  });

  it('refuses a correct code when the account was suspended in between', async () => {
    await start(EMAILS.twoOrgTeacher);
    const code = await svc.latestCode(EMAILS.twoOrgTeacher);
    svc.ctx.db.findUserByEmail(EMAILS.twoOrgTeacher)!.status = 'suspended';
    try {
      const reply = await verify(EMAILS.twoOrgTeacher, code);
      expect(reply).toMatchObject({ status: 401, body: { message: 'Account is suspended' } });
    } finally {
      svc.ctx.db.findUserByEmail(EMAILS.twoOrgTeacher)!.status = 'active';
    }
  });
});

describe('resending the code', () => {
  const email = EMAILS.owner;
  const resend = (address: string) =>
    svc.api('POST', '/auth/sessions/resend-otp', { body: { email: address } });

  it('sends a new code at once, refuses a second request within 60 s, allows it after', async () => {
    await start(email);
    const first = (await svc.latestCode(email))!;

    expect(await resend(email)).toMatchObject({ status: 200, body: { data: null } });
    const second = (await svc.latestCode(email))!;
    // The earlier code is replaced (a repeat of the same six digits is the only exception).
    if (first !== second) expect((await verify(email, first)).status).toBe(422);

    svc.clock.advance(59);
    const tooSoon = await resend(email);
    expect(tooSoon.status).toBe(429);
    expect(tooSoon.body).toEqual({ error: 'TooManyRequestsError', message: 'Too many requests' });

    svc.clock.advance(1);
    expect((await resend(email)).status).toBe(200);
    expect((await verify(email, (await svc.latestCode(email))!)).status).toBe(200);
  });

  it('answers the same for an address without a pending sign-in, and mails nothing', async () => {
    const before = svc.mailLines.length;
    expect(await resend('khong.ton.tai@lumora.vn')).toMatchObject({
      status: 200,
      body: { data: null },
    });
    expect(await resend(EMAILS.suspended)).toMatchObject({ status: 200, body: { data: null } });
    expect(svc.mailLines.length).toBe(before);
  });
});
