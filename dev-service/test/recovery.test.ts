import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_PASSWORD } from '../src/store/seed.js';
import { DEVICE, EMAILS, startService, type Service } from './harness.js';

let svc: Service;
beforeAll(async () => {
  svc = await startService();
});
afterAll(() => svc.close());

const NEW_PASSWORD = 'MatKhauMoi@2026';
const forgot = (email: string) => svc.api('POST', '/auth/password/forgot', { body: { email } });
const verifyCode = (email: string, otp: string | undefined) =>
  svc.api('POST', '/auth/password/reset/verify', { body: { email, otp } });
const reset = (email: string, resetToken: string, newPassword = NEW_PASSWORD) =>
  svc.api('POST', '/auth/password/reset', { body: { email, resetToken, newPassword } });
const startSignIn = (email: string, password: string) =>
  svc.api('POST', '/auth/sessions', { body: { email, password, ...DEVICE } });
const otherCode = (code: string) => ((Number(code) + 1) % 1_000_000).toString().padStart(6, '0');

/** Code requested and verified: the reset token for the address. */
async function resetTokenFor(email: string): Promise<string> {
  svc.clock.advance(600); // a new pacing window
  expect((await forgot(email)).status).toBe(200);
  const reply = await verifyCode(email, await svc.latestCode(email, 'password-reset'));
  expect(reply.status).toBe(200);
  return reply.body.data.resetToken;
}

const INVALID_TOKEN = {
  error: 'UnprocessableEntityError',
  message: 'Invalid or expired reset token',
};

describe('asking for a recovery code', () => {
  it('answers an unknown address exactly like a known one, and mails only the known one', async () => {
    const mailed = svc.mailLines.length;
    const known = await forgot(EMAILS.twoOrgTeacher);
    const unknown = await forgot('khong.ton.tai@lumora.vn');
    expect(unknown.status).toBe(known.status);
    expect(unknown.body).toEqual(known.body);
    expect(known.body).toEqual({ data: null });
    expect(svc.mailLines.slice(mailed)).toEqual([
      `[mail] password reset code for ${EMAILS.twoOrgTeacher}: ${await svc.latestCode(EMAILS.twoOrgTeacher, 'password-reset')}`,
    ]);
  });

  it('paces every address alike: one immediate repeat, then 60 s between repeats', async () => {
    svc.clock.advance(600);
    for (const email of [EMAILS.oneOrgTeacher, 'ai.do@lumora.vn']) {
      expect((await forgot(email)).status).toBe(200);
      expect((await forgot(email)).status).toBe(200);
      const tooSoon = await forgot(email);
      expect(tooSoon.status).toBe(429);
      expect(tooSoon.body).toEqual({ error: 'TooManyRequestsError', message: 'Too many requests' });
    }
    svc.clock.advance(60);
    expect((await forgot(EMAILS.oneOrgTeacher)).status).toBe(200);
    expect((await forgot('ai.do@lumora.vn')).status).toBe(200);
  });

  it('mails nothing for a linked learner account, which has no password of its own', async () => {
    svc.clock.advance(600);
    const before = svc.mailLines.length;
    expect((await forgot('vo.lan+hocvien@lumora.vn')).status).toBe(200);
    expect(svc.mailLines.length).toBe(before);
  });
});

describe('trading the code for a reset token', () => {
  it.each([
    { why: 'a wrong code', advance: 0, right: false },
    { why: 'the code after its 10 minutes', advance: 600, right: true },
  ])('$why → 422 "Invalid or expired code"', async ({ advance, right }) => {
    svc.clock.advance(600);
    await forgot(EMAILS.owner);
    const code = (await svc.latestCode(EMAILS.owner, 'password-reset'))!;
    svc.clock.advance(advance);
    const reply = await verifyCode(EMAILS.owner, right ? code : otherCode(code));
    expect(reply.status).toBe(422);
    expect(reply.body.message).toBe('Invalid or expired code');
  });

  it('refuses a sign-in code and a code asked for another address', async () => {
    await startSignIn(EMAILS.owner, DEMO_PASSWORD);
    expect((await verifyCode(EMAILS.owner, await svc.latestCode(EMAILS.owner))).status).toBe(422);
    svc.clock.advance(600);
    await forgot(EMAILS.learner);
    const learnersCode = await svc.latestCode(EMAILS.learner, 'password-reset');
    expect((await verifyCode(EMAILS.owner, learnersCode)).status).toBe(422);
  });

  it('grants a token that lives 15 minutes', async () => {
    const before = svc.clock.now();
    svc.clock.advance(600);
    await forgot(EMAILS.staffWithLinked);
    const reply = await verifyCode(
      EMAILS.staffWithLinked,
      await svc.latestCode(EMAILS.staffWithLinked, 'password-reset'),
    );
    expect(reply.body.data.resetToken).toEqual(expect.any(String));
    expect(Date.parse(reply.body.data.expiresAt) - before).toBe((600 + 900) * 1000);
  });
});

describe('setting the new password', () => {
  it('replaces the password, ends every session and spends the token', async () => {
    const email = EMAILS.neverSignedIn;
    const earlier = await svc.signIn(email);
    const token = await resetTokenFor(email);

    expect(await reset(email, token)).toMatchObject({ status: 200, body: { data: null } });

    const refreshed = await svc.api('POST', '/auth/sessions/refresh', {
      body: { refreshToken: earlier.refreshToken },
    });
    expect(refreshed.status).toBe(401);
    expect((await svc.api('GET', '/me', { token: earlier.accessToken })).status).toBe(401);

    expect((await startSignIn(email, DEMO_PASSWORD)).status).toBe(401);
    expect((await startSignIn(email, NEW_PASSWORD)).status).toBe(200);

    const again = await reset(email, token, 'MotMatKhauKhac#1');
    expect(again.status).toBe(422);
    expect(again.body).toEqual(INVALID_TOKEN);
    expect((await startSignIn(email, NEW_PASSWORD)).status).toBe(200);
  });

  it.each([
    {
      why: 'a token past its 15 minutes',
      prepare: async () => {
        const token = await resetTokenFor(EMAILS.admin);
        svc.clock.advance(900);
        return { email: EMAILS.admin, token };
      },
    },
    {
      why: "another address's token",
      prepare: async () => ({ email: EMAILS.admin, token: await resetTokenFor(EMAILS.learner) }),
    },
    {
      why: 'a token replaced by a newer one',
      prepare: async () => {
        const older = await resetTokenFor(EMAILS.admin);
        await resetTokenFor(EMAILS.admin);
        return { email: EMAILS.admin, token: older };
      },
    },
    {
      why: 'a made-up token',
      prepare: async () => ({ email: EMAILS.admin, token: 'lpr_khong-phai-token-that' }),
    },
  ])('$why → 422 and the password stays', async ({ prepare }) => {
    const { email, token } = await prepare();
    const reply = await reset(email, token);
    expect(reply.status).toBe(422);
    expect(reply.body).toEqual(INVALID_TOKEN);
    expect((await startSignIn(EMAILS.admin, DEMO_PASSWORD)).status).toBe(200);
  });

  it('accepts a token until its last second', async () => {
    const token = await resetTokenFor(EMAILS.twoOrgTeacher);
    svc.clock.advance(899);
    expect((await reset(EMAILS.twoOrgTeacher, token)).status).toBe(200);
  });

  it.each([
    { why: '7 characters', password: 'x'.repeat(7) },
    { why: '129 characters', password: 'x'.repeat(129) },
  ])('refuses a new password of $why with 400 and keeps the token usable', async ({ password }) => {
    const token = await resetTokenFor(EMAILS.oneOrgTeacher);
    expect((await reset(EMAILS.oneOrgTeacher, token, password)).status).toBe(400);
    expect((await reset(EMAILS.oneOrgTeacher, token)).status).toBe(200);
  });
});
