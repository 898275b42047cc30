import { delay, http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it } from 'vitest';
import { API, server } from '../../test/server';
import { org, session, user, workspace } from '../../test/fixtures';
import { sessionStore } from '../session/SessionStore';
import type { Session } from '../session/types';
import { ApiError } from './ApiError';
import { buildQuery } from './buildQuery';
import { request, requestText } from './request';
import { errorMessage, translateServiceMessage } from './translate';

const bearer = (req: Request) => req.headers.get('Authorization');

beforeEach(() => {
  sessionStore.clear();
  sessionStore.clearSpace();
});

describe('token refresh on 401', () => {
  it('shares one refresh among ten failing requests and retries each with the new token', async () => {
    sessionStore.set(session());
    let refreshes = 0;
    const retriedWith: (string | null)[] = [];
    server.use(
      http.post(`${API}/auth/sessions/refresh`, async ({ request: req }) => {
        refreshes++;
        expect(await req.json()).toEqual({ refreshToken: 'refresh-1' });
        expect(bearer(req)).toBeNull();
        await delay(5);
        return HttpResponse.json({ data: { accessToken: 'new-access' } });
      }),
      http.get(`${API}/items/:n`, ({ request: req, params }) => {
        if (bearer(req) !== 'Bearer new-access') return new HttpResponse(null, { status: 401 });
        retriedWith.push(bearer(req));
        return HttpResponse.json({ data: Number(params.n) });
      }),
    );

    const results = await Promise.all(
      Array.from({ length: 10 }, (_, n) => request<number>(`/items/${n}`)),
    );

    expect(results).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(refreshes).toBe(1);
    expect(retriedWith).toEqual(Array(10).fill('Bearer new-access'));
    expect(sessionStore.get()).toMatchObject({
      accessToken: 'new-access',
      refreshToken: 'refresh-1',
    });
  });

  it.each([
    {
      name: 'an answer without user keeps the stored user',
      answer: { accessToken: 'new-access' },
      expectedUser: user(),
    },
    {
      name: 'an answer with user replaces it, role taken from the organization',
      answer: {
        accessToken: 'new-access',
        user: { id: 'u1', email: 'a@b.vn', role: 'student', org: org('x', { role: 'admin' }) },
      },
      expectedUser: { id: 'u1', email: 'a@b.vn', role: 'admin', org: org('x', { role: 'admin' }) },
    },
  ])('$name', async ({ answer, expectedUser }) => {
    sessionStore.set(session());
    server.use(
      http.post(`${API}/auth/sessions/refresh`, () => HttpResponse.json({ data: answer })),
      http.get(`${API}/me`, ({ request: req }) =>
        bearer(req) === 'Bearer new-access'
          ? HttpResponse.json({ data: {} })
          : new HttpResponse(null, { status: 401 }),
      ),
    );
    await request('/me');
    expect(sessionStore.get()?.user).toEqual(expectedUser);
  });

  it('binds the new token to the current workspace before any retry goes out', async () => {
    sessionStore.set(session());
    sessionStore.setSpace({ mode: 'workspace', orgId: 'x' });
    const log: string[] = [];
    server.use(
      http.post(`${API}/auth/sessions/refresh`, () => {
        log.push('refresh');
        return HttpResponse.json({ data: { accessToken: 'new-access' } });
      }),
      http.post(`${API}/auth/context`, async ({ request: req }) => {
        log.push(`context ${JSON.stringify(await req.json())} ${bearer(req)}`);
        return HttpResponse.json({
          data: {
            accessToken: 'org-access',
            org: org('x'),
            spaces: { platform: false, personal: null, workspaces: [workspace('x')] },
          },
        });
      }),
      http.get(`${API}/items/:n`, ({ request: req }) => {
        log.push(`get ${bearer(req)}`);
        return bearer(req) === 'Bearer old-access'
          ? new HttpResponse(null, { status: 401 })
          : HttpResponse.json({ data: 1 });
      }),
    );

    await Promise.all([request('/items/1'), request('/items/2'), request('/items/3')]);

    const retries = log.filter((entry) => entry.startsWith('get') && !entry.endsWith('old-access'));
    expect(log.filter((entry) => entry.startsWith('context'))).toEqual([
      'context {"orgId":"x"} Bearer new-access',
    ]);
    expect(retries).toEqual(Array(3).fill('get Bearer org-access'));
    expect(log.indexOf('context {"orgId":"x"} Bearer new-access')).toBeLessThan(
      log.indexOf('get Bearer org-access'),
    );
    expect(sessionStore.get()?.user.spaces?.workspaces).toHaveLength(1);
  });

  it.each([
    {
      name: 'a 401 on a call with token null leaves the stored session alone',
      stored: session(),
      options: { token: null },
      expectedSession: session(),
    },
    {
      name: 'a 401 without a refresh token clears the session',
      stored: session({ refreshToken: undefined }),
      options: {},
      expectedSession: null,
    },
    {
      name: 'a refused refresh clears the session',
      stored: session(),
      options: {},
      expectedSession: null,
      refreshStatus: 401,
    },
  ])('$name', async ({ stored, options, expectedSession, refreshStatus }) => {
    sessionStore.set(stored as Session);
    let refreshes = 0;
    server.use(
      http.post(`${API}/auth/sessions/refresh`, () => {
        refreshes++;
        return new HttpResponse(null, { status: refreshStatus ?? 500 });
      }),
      http.post(`${API}/auth/login`, () =>
        HttpResponse.json({ message: 'Invalid credentials' }, { status: 401 }),
      ),
    );
    const error = await request('/auth/login', { method: 'POST', body: {}, ...options }).catch(
      (e: unknown) => e,
    );
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ statusCode: 401, message: 'Invalid credentials' });
    expect(sessionStore.get()).toEqual(expectedSession);
    expect(refreshes).toBe(refreshStatus ? 1 : 0);
  });
});

describe('missing organization context', () => {
  const missing = () =>
    HttpResponse.json(
      { error: 'ForbiddenError', message: 'Missing organization context' },
      { status: 403 },
    );

  it.each([
    {
      name: 'the sole-workspace user switches and retries once',
      who: user({
        org: null,
        spaces: { platform: false, personal: null, workspaces: [workspace('x')] },
      }),
      recovers: true,
    },
    {
      name: 'a user with a personal space gets the 403',
      who: user({
        org: null,
        spaces: {
          platform: false,
          personal: { active: true, orgId: 'p', orgName: 'P', orgSlug: 'p' },
          workspaces: [workspace('x')],
        },
      }),
      recovers: false,
    },
    {
      name: 'a user with two workspaces gets the 403',
      who: user({
        org: null,
        spaces: { platform: false, personal: null, workspaces: [workspace('x'), workspace('y')] },
      }),
      recovers: false,
    },
    {
      name: 'a platform administrator gets the 403',
      who: user({
        org: null,
        platformRole: 'admin',
        spaces: { platform: true, personal: null, workspaces: [workspace('x')] },
      }),
      recovers: false,
    },
  ])('$name', async ({ who, recovers }) => {
    sessionStore.set(session({ user: who }));
    const contextCalls: unknown[] = [];
    let attempts = 0;
    server.use(
      http.post(`${API}/auth/context`, async ({ request: req }) => {
        contextCalls.push(await req.json());
        return HttpResponse.json({ data: { accessToken: 'org-access', org: org('x') } });
      }),
      http.get(`${API}/courses`, ({ request: req }) => {
        attempts++;
        return bearer(req) === 'Bearer org-access'
          ? HttpResponse.json({ data: ['c1'] })
          : missing();
      }),
    );

    const outcome = await request('/courses').catch((e: unknown) => e);

    if (recovers) {
      expect(outcome).toEqual(['c1']);
      expect(contextCalls).toEqual([{ orgId: 'x' }]);
      expect(attempts).toBe(2);
      expect(sessionStore.get()).toMatchObject({
        accessToken: 'org-access',
        user: { org: { orgId: 'x' } },
      });
    } else {
      expect(outcome).toMatchObject({ statusCode: 403 });
      expect(errorMessage(outcome, 'fallback')).toBe('Thiếu ngữ cảnh tổ chức.');
      expect(contextCalls).toEqual([]);
      expect(attempts).toBe(1);
    }
  });

  it('retries only once when the repaired token is refused again', async () => {
    sessionStore.set(
      session({
        user: user({
          org: null,
          spaces: { platform: false, personal: null, workspaces: [workspace('x')] },
        }),
      }),
    );
    let attempts = 0;
    server.use(
      http.post(`${API}/auth/context`, () =>
        HttpResponse.json({ data: { accessToken: 'org-access', org: org('x') } }),
      ),
      http.get(`${API}/courses`, () => {
        attempts++;
        return missing();
      }),
    );
    await expect(request('/courses')).rejects.toMatchObject({ statusCode: 403 });
    expect(attempts).toBe(2);
  });
});

describe('answers and failures', () => {
  it.each([
    {
      name: 'error body without message',
      reply: () => HttpResponse.json({}, { status: 500 }),
      expected: {
        statusCode: 500,
        error: 'UnknownError',
        message: 'Yêu cầu thất bại (500)',
        details: [],
        code: null,
      },
    },
    {
      name: 'error body that is not JSON',
      reply: () => new HttpResponse('<html>', { status: 502 }),
      expected: { statusCode: 502, error: 'UnknownError', message: 'Yêu cầu thất bại (502)' },
    },
    {
      name: 'full error body',
      reply: () =>
        HttpResponse.json(
          {
            error: 'ContentLockedError',
            message: 'locked',
            details: [{ f: 1 }],
            code: 'CONTENT_LOCKED',
          },
          { status: 423 },
        ),
      expected: {
        statusCode: 423,
        error: 'ContentLockedError',
        message: 'locked',
        details: [{ f: 1 }],
        code: 'CONTENT_LOCKED',
      },
    },
    {
      name: 'non-string code',
      reply: () => HttpResponse.json({ message: 'x', code: 7 }, { status: 409 }),
      expected: { statusCode: 409, code: null },
    },
    {
      name: 'transport failure',
      reply: () => HttpResponse.error(),
      expected: {
        name: 'ApiError',
        statusCode: 0,
        error: 'NetworkError',
        message: 'Không thể kết nối tới máy chủ. Vui lòng thử lại.',
      },
    },
  ])('$name becomes an ApiError', async ({ reply, expected }) => {
    server.use(http.get(`${API}/thing`, reply));
    const error = await request('/thing').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject(expected);
  });

  it.each([
    { body: JSON.stringify({ data: { a: 1 } }), expected: { a: 1 } },
    { body: JSON.stringify({ ok: true }), expected: undefined },
    { body: 'plain text', expected: undefined },
    { body: '', expected: undefined },
  ])('a 2xx body $body yields $expected', async ({ body, expected }) => {
    server.use(http.get(`${API}/thing`, () => new HttpResponse(body, { status: 200 })));
    expect(await request('/thing')).toEqual(expected);
  });

  it('sends JSON bodies with the session token and no content type without a body', async () => {
    sessionStore.set(session());
    const seen: Record<string, string | null>[] = [];
    server.use(
      http.all(`${API}/echo`, async ({ request: req }) => {
        seen.push({
          method: req.method,
          accept: req.headers.get('Accept'),
          type: req.headers.get('Content-Type'),
          auth: bearer(req),
          body: await req.text(),
        });
        return HttpResponse.json({ data: null });
      }),
    );
    await request('/echo');
    await request('/echo', { method: 'PATCH', body: { a: 1 }, token: 'explicit' });
    expect(seen).toEqual([
      {
        method: 'GET',
        accept: 'application/json',
        type: null,
        auth: 'Bearer old-access',
        body: '',
      },
      {
        method: 'PATCH',
        accept: 'application/json',
        type: 'application/json',
        auth: 'Bearer explicit',
        body: '{"a":1}',
      },
    ]);
  });

  it('lets a cancellation through unchanged', async () => {
    server.use(
      http.get(`${API}/slow`, async () => {
        await delay('infinite');
        return HttpResponse.json({ data: 1 });
      }),
    );
    const controller = new AbortController();
    const pending = request('/slow', { signal: controller.signal });
    controller.abort();
    const error = await pending.catch((e: unknown) => e);
    expect(error).not.toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: 'AbortError' });
  });

  it('requestText returns the body and maps failures without a code', async () => {
    server.use(
      http.get(`${API}/report.csv`, () => new HttpResponse('a,b\n1,2\n', { status: 200 })),
      http.get(`${API}/missing.csv`, () =>
        HttpResponse.json({ error: 'NotFoundError', code: 'X' }, { status: 404 }),
      ),
    );
    expect(await requestText('/report.csv')).toBe('a,b\n1,2\n');
    await expect(requestText('/missing.csv')).rejects.toMatchObject({
      statusCode: 404,
      error: 'NotFoundError',
      message: 'Yêu cầu thất bại (404)',
      code: null,
    });
  });
});

describe('query strings and messages', () => {
  it.each([
    [{ q: '', page: 2, ids: [], tags: ['a', 'b'], x: null }, '?page=2&tags=a%2Cb'],
    [{}, ''],
    [{ q: undefined, y: [] }, ''],
    [
      { q: 'điện tử & co', active: false, n: 0 },
      '?q=%C4%91i%E1%BB%87n%20t%E1%BB%AD%20%26%20co&active=false&n=0',
    ],
  ])('buildQuery(%j) is %s', (params, expected) => {
    expect(buildQuery(params)).toBe(expected);
  });

  it.each([
    [
      new ApiError({ statusCode: 409, error: 'Conflict', message: 'Attempt already submitted' }),
      'Lượt thi đã được nộp.',
    ],
    [
      new ApiError({ statusCode: 400, error: 'Bad', message: 'Something unlisted' }),
      'Something unlisted',
    ],
    [
      new ApiError({ statusCode: 409, error: 'Conflict', message: 'attempt already submitted' }),
      'attempt already submitted',
    ],
    [new TypeError('x is undefined'), 'Dự phòng'],
    ['a string', 'Dự phòng'],
    [null, 'Dự phòng'],
  ])('errorMessage(%s) shows %s', (error, expected) => {
    expect(errorMessage(error, 'Dự phòng')).toBe(expected);
  });

  it('does not treat inherited object keys as known messages', () => {
    expect(translateServiceMessage('constructor')).toBe('constructor');
    expect(translateServiceMessage('toString')).toBe('toString');
  });
});
