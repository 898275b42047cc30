import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { EMAILS, startService, type Service } from './harness.js';

const TTL = 5;
let svc: Service;
beforeAll(async () => {
  svc = await startService({ config: { accessTokenTtlSeconds: TTL } });
});
afterAll(() => svc.close());

const refresh = (refreshToken: string) =>
  svc.api('POST', '/auth/sessions/refresh', { body: { refreshToken } });
const signOut = (accessToken: string, refreshToken?: string) =>
  svc.api('DELETE', '/auth/sessions/current', {
    token: accessToken,
    body: refreshToken ? { refreshToken } : {},
  });

describe('access token expiry and refresh', () => {
  it('expires the access token after its lifetime; refresh gives a working one with the sign-in user', async () => {
    const session = await svc.signIn(EMAILS.twoOrgTeacher);
    svc.clock.advance(TTL - 1);
    expect((await svc.api('GET', '/me', { token: session.accessToken })).status).toBe(200);
    svc.clock.advance(1);
    const expired = await svc.api('GET', '/me', { token: session.accessToken });
    expect(expired.status).toBe(401);
    expect(expired.body).toEqual({ error: 'UnauthorizedError', message: 'Access token expired' });

    const renewed = await refresh(session.refreshToken);
    expect(renewed.status).toBe(200);
    expect(renewed.body.data.user).toEqual(session.user);
    expect((await svc.api('GET', '/me', { token: renewed.body.data.accessToken })).status).toBe(
      200,
    );
  });

  it('answers in the sign-in context even after a context switch', async () => {
    const session = await svc.signIn(EMAILS.admin);
    const lumora = session.user.spaces.workspaces[0].orgId;
    const switched = await svc.api('POST', '/auth/context', {
      token: session.accessToken,
      body: { orgId: lumora },
    });
    expect(switched.status).toBe(200);
    const renewed = await refresh(session.refreshToken);
    expect(renewed.body.data.user.org).toBeNull();
  });

  it.each([
    { why: 'unknown refresh token', token: () => 'lrt_not-a-real-token' },
    {
      why: 'an access token used as refresh token',
      token: (s: { accessToken: string }) => s.accessToken,
    },
  ])('$why → 401', async ({ token }) => {
    const session = await svc.signIn(EMAILS.oneOrgTeacher);
    const reply = await refresh(token(session));
    expect(reply.status).toBe(401);
    expect(reply.body.error).toBe('UnauthorizedError');
  });

  it.each([
    { header: undefined, message: 'Missing access token' },
    { header: 'Bearer', message: 'Missing access token' },
    { header: 'Basic YWRtaW46THVtb3JhQDEyMw==', message: 'Missing access token' },
    { header: 'Bearer lat_forged', message: 'Invalid access token' },
  ])('Authorization $header → 401 "$message"', async ({ header, message }) => {
    const reply = await svc.api('GET', '/me', { headers: header ? { authorization: header } : {} });
    expect(reply.status).toBe(401);
    expect(reply.body).toEqual({ error: 'UnauthorizedError', message });
  });
});

describe('sign-out', () => {
  it('revokes the session: its access and refresh tokens stop working, other devices keep theirs', async () => {
    const here = await svc.signIn(EMAILS.learner);
    const elsewhere = await svc.signIn(EMAILS.learner);

    expect(await signOut(here.accessToken, here.refreshToken)).toMatchObject({
      status: 200,
      body: { data: null },
    });
    expect((await svc.api('GET', '/me', { token: here.accessToken })).status).toBe(401);
    expect((await refresh(here.refreshToken)).status).toBe(401);

    expect((await svc.api('GET', '/me', { token: elsewhere.accessToken })).status).toBe(200);
    expect((await refresh(elsewhere.refreshToken)).status).toBe(200);

    const list = await svc.api('GET', '/auth/sessions', { token: elsewhere.accessToken });
    const mine = list.body.data.filter((s: { ipAddress: string }) => s.ipAddress === '127.0.0.1');
    const states = mine.map((s: { isCurrent: boolean }) => s.isCurrent).sort();
    expect(states).toEqual([false, true]);
  });

  it('also revokes a token issued by a context switch in the same session', async () => {
    const session = await svc.signIn(EMAILS.admin);
    const lumora = session.user.spaces.workspaces[0].orgId;
    const switched = await svc.api('POST', '/auth/context', {
      token: session.accessToken,
      body: { orgId: lumora },
    });
    await signOut(session.accessToken);
    expect((await svc.api('GET', '/me', { token: switched.body.data.accessToken })).status).toBe(
      401,
    );
    expect((await refresh(session.refreshToken)).status).toBe(401);
  });

  it("ignores another user's refresh token in the body", async () => {
    const mine = await svc.signIn(EMAILS.owner);
    const theirs = await svc.signIn(EMAILS.oneOrgTeacher);
    await signOut(mine.accessToken, theirs.refreshToken);
    expect((await refresh(theirs.refreshToken)).status).toBe(200);
  });

  it('accepts a sign-out without a body', async () => {
    const session = await svc.signIn(EMAILS.owner);
    const reply = await svc.api('DELETE', '/auth/sessions/current', { token: session.accessToken });
    expect(reply.status).toBe(200);
  });
});
