import { Writable } from 'node:stream';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { readConfig } from '../src/config.js';
import { DEMO_PASSWORD } from '../src/store/seed.js';
import { DEVICE, EMAILS, startService, type Service } from './harness.js';

const EXTRA_ORIGIN = 'http://127.0.0.1:6006';
let svc: Service;
const logLines: string[] = [];
beforeAll(async () => {
  svc = await startService({
    config: {
      allowedOrigins: readConfig({ LUMORA_DEV_SERVICE_ORIGINS: ` ${EXTRA_ORIGIN} ,` })
        .allowedOrigins,
    },
    logger: true,
    logStream: new Writable({
      write(chunk, _encoding, done) {
        logLines.push(String(chunk));
        done();
      },
    }),
  });
});
afterAll(() => svc.close());

describe('envelope and error shape', () => {
  it('answers health without a token', async () => {
    expect(await svc.api('GET', '/health')).toMatchObject({
      status: 200,
      body: { data: { status: 'ok' } },
    });
  });

  it.each([
    {
      what: 'unknown route',
      method: 'GET',
      path: '/api/v1/khong-co',
      status: 404,
      error: 'NotFoundError',
    },
    {
      what: 'unknown method on a known path',
      method: 'PUT',
      path: '/api/v1/health',
      status: 404,
      error: 'NotFoundError',
    },
    {
      what: 'route outside the API',
      method: 'GET',
      path: '/',
      status: 404,
      error: 'NotFoundError',
    },
  ])('$what → $status in the error shape', async ({ method, path, status, error }) => {
    const reply = await svc.call(method, path);
    expect(reply.status).toBe(status);
    expect(reply.body).toEqual({ error, message: expect.any(String) });
  });

  it('answers malformed JSON with 400 in the error shape', async () => {
    const response = await fetch(`${svc.base}/api/v1/auth/sessions`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: '{"email": ',
    });
    expect(response.status).toBe(400);
    expect(await response.json()).toEqual({
      error: 'ValidationError',
      message: 'Body is not valid JSON',
    });
  });

  it('lists what is wrong with a body in details', async () => {
    const reply = await svc.api('POST', '/auth/sessions', { body: { email: 42, password: '' } });
    expect(reply.status).toBe(400);
    expect(reply.body.details.map((d: { path: string }) => d.path).sort()).toEqual([
      'email',
      'password',
    ]);
  });
});

describe('CORS', () => {
  const preflight = (origin: string, method = 'POST') =>
    fetch(`${svc.base}/api/v1/auth/sessions`, {
      method: 'OPTIONS',
      headers: {
        origin,
        'access-control-request-method': method,
        'access-control-request-headers': 'authorization,content-type',
      },
    });

  it.each([
    'app://localhost',
    'http://127.0.0.1:5175',
    'http://localhost:5175',
    'http://127.0.0.1:4175',
    'http://localhost:4175',
    EXTRA_ORIGIN,
  ])('admits the page origin %s', async (origin) => {
    const response = await preflight(origin, 'DELETE');
    expect(response.status).toBe(204);
    expect(response.headers.get('access-control-allow-origin')).toBe(origin);
    const methods = response.headers.get('access-control-allow-methods')!.split(/,\s*/);
    expect(methods).toEqual(expect.arrayContaining(['GET', 'POST', 'PUT', 'PATCH', 'DELETE']));
    const headers = response.headers
      .get('access-control-allow-headers')!
      .toLowerCase()
      .split(/,\s*/);
    expect(headers).toEqual(expect.arrayContaining(['authorization', 'content-type', 'accept']));
  });

  it.each(['https://lumora.example', 'http://127.0.0.1:5176', 'null'])(
    'refuses the origin %s',
    async (origin) => {
      const response = await preflight(origin);
      expect(response.headers.get('access-control-allow-origin')).toBeNull();
    },
  );

  it('marks actual answers, errors included, for an admitted origin and exposes the upload headers', async () => {
    const reply = await svc.api('GET', '/me', { headers: { origin: 'app://localhost' } });
    expect(reply.status).toBe(401);
    expect(reply.headers.get('access-control-allow-origin')).toBe('app://localhost');
    expect(reply.headers.get('access-control-expose-headers')).toContain('Upload-Offset');
  });
});

describe('development stand-ins', () => {
  it('answers the geolocation query like the public service', async () => {
    const reply = await svc.call('GET', '/dev/geo/json/?fields=status,city,country');
    expect(reply.body).toEqual({ status: 'success', city: 'Hà Nội', country: 'Việt Nam' });
  });

  it('keeps the mailbox newest first per address', async () => {
    for (let i = 0; i < 2; i++) {
      await svc.api('POST', '/auth/sessions', {
        body: { email: EMAILS.owner, password: DEMO_PASSWORD, ...DEVICE },
      });
    }
    const reply = await svc.call(
      'GET',
      `/dev/mailbox?email=${encodeURIComponent(EMAILS.owner.toUpperCase())}`,
    );
    const codes = reply.body.data.map((m: { code: string }) => m.code);
    expect(codes).toHaveLength(2);
    expect(codes[0]).toBe(svc.mailLines.at(-1)!.split(': ')[1]);
  });

  it('are absent when switched off', async () => {
    const off = await startService({ config: { devEndpoints: false } });
    try {
      expect((await off.call('GET', '/dev/mailbox?email=admin@lumora.vn')).status).toBe(404);
      expect((await off.call('GET', '/dev/geo/json/')).status).toBe(404);
      expect((await off.call('POST', '/dev/approve?email=hocvien.chi@lumora.vn')).status).toBe(404);
    } finally {
      await off.close();
    }
  });
});

describe('request log', () => {
  it('never carries passwords, codes or tokens, recovery ones included', async () => {
    const session = await svc.signIn(EMAILS.learner);
    const code = svc.mailLines.at(-1)!.split(': ')[1]!;
    await svc.api('GET', '/me', { token: session.accessToken });
    await svc.call('GET', `/api/v1/khong-co?token=${session.accessToken}`);
    await svc.api('POST', '/auth/sessions/refresh', {
      body: { refreshToken: session.refreshToken },
    });
    await svc.api('DELETE', '/auth/sessions/current', {
      token: session.accessToken,
      body: { refreshToken: session.refreshToken },
    });

    await svc.api('POST', '/auth/password/forgot', { body: { email: EMAILS.learner } });
    const resetCode = (await svc.latestCode(EMAILS.learner, 'password-reset'))!;
    const granted = await svc.api('POST', '/auth/password/reset/verify', {
      body: { email: EMAILS.learner, otp: resetCode },
    });
    const { resetToken } = granted.body.data;
    const newPassword = 'MatKhauMoi@2026';
    await svc.api('POST', '/auth/password/reset', {
      body: { email: EMAILS.learner, resetToken, newPassword },
    });

    const log = logLines.join('');
    expect(log).toContain('/api/v1/auth/sessions/verify-otp');
    expect(log).toContain('/api/v1/auth/password/reset');
    const secrets = [DEMO_PASSWORD, code, session.accessToken, session.refreshToken];
    for (const secret of [...secrets, resetCode, resetToken, newPassword]) {
      expect(log).not.toContain(secret);
    }
  });
});

describe('settings from the environment', () => {
  it.each([
    {
      env: {},
      expected: { port: 3006, accessTokenTtlSeconds: 900, devEndpoints: true, host: '127.0.0.1' },
    },
    {
      env: {
        LUMORA_DEV_SERVICE_PORT: '4010',
        LUMORA_ACCESS_TOKEN_TTL_SECONDS: '2',
        LUMORA_DEV_SERVICE_DEV_ENDPOINTS: '0',
      },
      expected: { port: 4010, accessTokenTtlSeconds: 2, devEndpoints: false },
    },
    { env: { LUMORA_DEV_SERVICE_DEV_ENDPOINTS: '1' }, expected: { devEndpoints: true } },
  ])('reads $env', ({ env, expected }) => {
    expect(readConfig(env)).toMatchObject(expected);
  });

  it('adds listed origins to the page origins without duplicates', () => {
    const { allowedOrigins } = readConfig({
      LUMORA_DEV_SERVICE_ORIGINS: 'app://localhost, http://127.0.0.1:9000',
    });
    expect(allowedOrigins.filter((o) => o === 'app://localhost')).toHaveLength(1);
    expect(allowedOrigins).toContain('http://127.0.0.1:9000');
  });

  it.each([
    { LUMORA_ACCESS_TOKEN_TTL_SECONDS: '0' },
    { LUMORA_ACCESS_TOKEN_TTL_SECONDS: 'abc' },
    { LUMORA_DEV_SERVICE_PORT: '70000' },
  ])('refuses %o', (env) => {
    expect(() => readConfig(env)).toThrow();
  });
});
