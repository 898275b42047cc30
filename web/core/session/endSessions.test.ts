import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it } from 'vitest';
import { session, user } from '../../test/fixtures';
import { API, server } from '../../test/server';
import { request } from '../api/request';
import { revokeOnService } from './endSessions';
import { REAL_SESSION_KEY, REAL_SPACE_KEY, sessionStore } from './SessionStore';

const staff = session({ accessToken: 'staff-access', refreshToken: 'staff-refresh' });
const student = session({
  accessToken: 'student-access',
  refreshToken: 'student-refresh',
  user: user({ id: 's1', role: 'student' }),
});

/**
 * A service that knows which access and refresh tokens are alive, ends sessions on
 * DELETE /auth/sessions/current and logs every call as "METHOD path token/refresh".
 */
function fakeService(live: { access: string[]; refresh: Record<string, string> }) {
  const log: string[] = [];
  const access = new Set(live.access);
  const bearer = (req: Request) => req.headers.get('Authorization')?.replace('Bearer ', '') ?? '';
  server.use(
    http.delete(`${API}/auth/sessions/current`, async ({ request: req }) => {
      const token = bearer(req);
      const { refreshToken } = (await req.json()) as { refreshToken?: string };
      log.push(`DELETE ${token} ${refreshToken ?? '-'}`);
      if (!access.has(token)) return HttpResponse.json({ message: 'expired' }, { status: 401 });
      access.delete(token);
      if (refreshToken) delete live.refresh[refreshToken];
      return HttpResponse.json({ data: null });
    }),
    http.post(`${API}/auth/sessions/refresh`, async ({ request: req }) => {
      const { refreshToken } = (await req.json()) as { refreshToken: string };
      log.push(`REFRESH ${refreshToken}`);
      const renewed = live.refresh[refreshToken];
      if (!renewed) return HttpResponse.json({ message: 'Invalid' }, { status: 401 });
      access.add(renewed);
      return HttpResponse.json({ data: { accessToken: renewed } });
    }),
    http.get(`${API}/me`, ({ request: req }) =>
      access.has(bearer(req))
        ? HttpResponse.json({ data: {} })
        : HttpResponse.json({ message: 'expired' }, { status: 401 }),
    ),
  );
  return { log, live };
}

beforeEach(() => {
  sessionStore.endAll();
});

describe('ending sessions', () => {
  it('a refused refresh in the student view ends the staff session too, here and on the service', async () => {
    sessionStore.set(staff);
    sessionStore.setSpace({ mode: 'workspace', orgId: 'x' });
    sessionStore.enterLinkedStudent(student);
    // The student's sign-in was ended elsewhere; the staff member's is still alive.
    const service = fakeService({
      access: ['staff-access'],
      refresh: { 'staff-refresh': 'staff-access-2' },
    });

    await expect(request('/me')).rejects.toMatchObject({ statusCode: 401 });

    expect(sessionStore.get()).toBeNull();
    expect(sessionStore.hasStashedRealSession()).toBe(false);
    expect(window.localStorage.getItem(REAL_SESSION_KEY)).toBeNull();
    expect(window.localStorage.getItem(REAL_SPACE_KEY)).toBeNull();
    // The student's own session is tried too, and ends where it already ended.
    await expect
      .poll(() => [...service.log].sort())
      .toEqual([
        'DELETE staff-access staff-refresh',
        'DELETE student-access student-refresh',
        'REFRESH student-refresh',
        'REFRESH student-refresh',
      ]);
    expect(service.live.refresh).toEqual({});
  });

  interface Case {
    name: string;
    live: { access: string[]; refresh: Record<string, string> };
    calls: string[];
    left: Record<string, string>;
  }
  it.each<Case>([
    {
      name: 'a live access token ends the session at once',
      live: { access: ['staff-access'], refresh: { 'staff-refresh': 'renewed' } },
      calls: ['DELETE staff-access staff-refresh'],
      left: {},
    },
    {
      name: 'a lapsed access token is renewed with the refresh token first',
      live: { access: [], refresh: { 'staff-refresh': 'renewed' } },
      calls: [
        'DELETE staff-access staff-refresh',
        'REFRESH staff-refresh',
        'DELETE renewed staff-refresh',
      ],
      left: {},
    },
    {
      name: 'a session already over costs one refused renewal and nothing else',
      live: { access: [], refresh: {} },
      calls: ['DELETE staff-access staff-refresh', 'REFRESH staff-refresh'],
      left: {},
    },
  ])('$name', async ({ live, calls, left }) => {
    const service = fakeService(live);
    await revokeOnService(staff);
    expect(service.log).toEqual(calls);
    expect(service.live.refresh).toEqual(left);
  });

  it('never rejects, even without a service to talk to', async () => {
    server.use(
      http.delete(`${API}/auth/sessions/current`, () => HttpResponse.error()),
      http.post(`${API}/auth/sessions/refresh`, () => HttpResponse.error()),
    );
    await expect(revokeOnService(staff)).resolves.toBeUndefined();
  });
});
