import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, render, renderHook, waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { org, session, user, workspace } from '../../test/fixtures';
import { API, server } from '../../test/server';
import { forgetDeviceId } from '../device/deviceId';
import { useSession, type SessionContextValue } from './context';
import { useIsViewingAsStudent } from './hooks';
import { SessionProvider } from './SessionProvider';
import { sessionStore } from './SessionStore';
import { buildSpaceList } from './spaces';
import type { Session } from './types';

const teacher: Session = session({ user: user({ org: org('x') }) });
const admin: Session = session({
  user: user({
    role: 'admin',
    platformRole: 'admin',
    org: null,
    spaces: {
      platform: true,
      personal: null,
      workspaces: [workspace('hq', { orgSlug: 'lumora' })],
    },
  }),
});

let contextCalls: unknown[];
let navigations: string[];

function startPage() {
  const queryClient = new QueryClient();
  queryClient.setQueryData(['courses'], ['cached']);
  let current: SessionContextValue | null = null;
  function Probe() {
    current = useSession();
    return null;
  }
  const view = render(
    <QueryClientProvider client={queryClient}>
      <SessionProvider navigate={(to) => navigations.push(to)}>
        <Probe />
      </SessionProvider>
    </QueryClientProvider>,
  );
  return { queryClient, view, ctx: () => current as unknown as SessionContextValue };
}

beforeEach(() => {
  sessionStore.clear();
  sessionStore.clearSpace();
  sessionStore.exitLinkedStudent();
  forgetDeviceId();
  contextCalls = [];
  navigations = [];
  server.use(
    http.get(`${API}/me`, () =>
      HttpResponse.json({ data: { fullName: 'Nguyễn Văn A', status: 'active' } }),
    ),
    http.post(`${API}/auth/context`, async ({ request }) => {
      const body = (await request.json()) as { orgId: string };
      contextCalls.push(body);
      return HttpResponse.json({
        data: { accessToken: `ctx-${body.orgId}`, org: org(body.orgId, { role: 'admin' }) },
      });
    }),
    http.post(`${API}/auth/sessions/refresh`, () =>
      HttpResponse.json({ data: { accessToken: 'refreshed' } }),
    ),
  );
});

describe('SessionProvider', () => {
  it('throws a clear message outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => renderHook(() => useSession())).toThrow(
      'useSession must be used inside <SessionProvider>',
    );
  });

  it('loads the profile of a restored session', async () => {
    sessionStore.set(teacher);
    sessionStore.setSpace({ mode: 'workspace', orgId: 'x' });
    const page = startPage();
    expect(page.ctx().loading).toBe(true);
    await waitFor(() => expect(page.ctx().loading).toBe(false));
    expect(page.ctx().profile).toMatchObject({ fullName: 'Nguyễn Văn A' });
  });

  it('puts a teacher with one organization in that workspace without a context call', async () => {
    const page = startPage();
    act(() => page.ctx().signIn(teacher));
    expect(sessionStore.getSpace()).toEqual({ mode: 'workspace', orgId: 'x' });
    await waitFor(() => expect(page.ctx().loading).toBe(false));
    expect(contextCalls).toEqual([]);
  });

  it('enters the home workspace of a platform administrator once, and never after choosing the platform', async () => {
    const page = startPage();
    act(() => page.ctx().signIn(admin));
    expect(sessionStore.getSpace()).toEqual({ mode: 'workspace', orgId: 'hq' });
    await waitFor(() => expect(sessionStore.get()?.accessToken).toBe('ctx-hq'));
    expect(contextCalls).toEqual([{ orgId: 'hq' }]);
    expect(page.queryClient.getQueryData(['courses'])).toBeUndefined();

    const platform = buildSpaceList(sessionStore.get()!.user).find((e) => e.key === 'platform')!;
    await act(() => page.ctx().switchSpace(platform));
    expect(sessionStore.getSpace()).toEqual({ mode: 'platform' });
    expect(navigations).toEqual(['/']);
    page.view.unmount();

    // A later start with the platform chosen and a token without organization.
    sessionStore.set(admin);
    contextCalls = [];
    const later = startPage();
    await waitFor(() => expect(later.ctx().loading).toBe(false));
    expect(contextCalls).toEqual([]);
    expect(sessionStore.getSpace()).toEqual({ mode: 'platform' });
  });

  it('ignores a choice of the space already in force', async () => {
    sessionStore.set(teacher);
    sessionStore.setSpace({ mode: 'workspace', orgId: 'x' });
    const page = startPage();
    const current = buildSpaceList(teacher.user)[0]!;
    await act(() => page.ctx().switchSpace(current));
    expect(contextCalls).toEqual([]);
    expect(navigations).toEqual([]);
  });

  it('signs out locally first, then on the service with the old tokens, and empties the cache', async () => {
    sessionStore.set(teacher);
    const deletes: { auth: string | null; body: unknown }[] = [];
    server.use(
      http.delete(`${API}/auth/sessions/current`, async ({ request }) => {
        deletes.push({ auth: request.headers.get('Authorization'), body: await request.json() });
        return new HttpResponse(null, { status: 500 });
      }),
    );
    const page = startPage();
    await act(() => page.ctx().signOut());
    expect(sessionStore.get()).toBeNull();
    expect(sessionStore.getSpace()).toBeNull();
    expect(page.ctx().profile).toBeNull();
    expect(page.queryClient.getQueryData(['courses'])).toBeUndefined();
    expect(deletes).toEqual([{ auth: 'Bearer old-access', body: { refreshToken: 'refresh-1' } }]);
  });

  it('signing out in the student view ends the staff session too and leaves no student view behind', async () => {
    sessionStore.set(teacher);
    sessionStore.setSpace({ mode: 'workspace', orgId: 'x' });
    const student = session({ accessToken: 'student-access', refreshToken: 'student-refresh' });
    sessionStore.enterLinkedStudent(student);
    const deletes: string[] = [];
    server.use(
      http.delete(`${API}/auth/sessions/current`, async ({ request }) => {
        const { refreshToken } = (await request.json()) as { refreshToken: string };
        deletes.push(`${request.headers.get('Authorization')} ${refreshToken}`);
        return HttpResponse.json({ data: null });
      }),
    );
    const page = startPage();
    const viewing = renderHook(() => useIsViewingAsStudent());
    expect(viewing.result.current).toBe(true);

    await act(() => page.ctx().signOut());
    expect(deletes.sort()).toEqual([
      'Bearer old-access refresh-1',
      'Bearer student-access student-refresh',
    ]);
    expect(viewing.result.current).toBe(false);

    // The next person at this machine: no banner, and nothing to go back to.
    const next = session({ accessToken: 'next-access', user: user({ id: 'u2' }) });
    act(() => page.ctx().signIn(next));
    expect(viewing.result.current).toBe(false);
    await act(() => page.ctx().exitStudentView());
    expect(sessionStore.get()).toEqual(next);
  });

  it('creates the linked student account on 404 and comes back to the own session on exit', async () => {
    sessionStore.set(teacher);
    sessionStore.setSpace({ mode: 'workspace', orgId: 'x' });
    let created = 0;
    let switchBodies: unknown[] = [];
    server.use(
      http.get('http://127.0.0.1:3006/dev/geo/json/', () => HttpResponse.json({ status: 'fail' })),
      http.post(`${API}/me/linked-student`, () => {
        created++;
        return HttpResponse.json(
          { data: { id: 's', email: 'hv.an@lumora.vn', fullName: 'An (học viên)' } },
          { status: 201 },
        );
      }),
      http.post(`${API}/auth/linked-student/switch`, async ({ request }) => {
        switchBodies = [...switchBodies, await request.json()];
        if (!created) return HttpResponse.json({ message: 'No linked student' }, { status: 404 });
        return HttpResponse.json({
          data: {
            accessToken: 'student-access',
            refreshToken: 'student-refresh',
            user: user({ id: 's', role: 'admin', org: org('x', { role: 'student' }) }),
          },
        });
      }),
      http.delete(`${API}/auth/sessions/current`, () => HttpResponse.json({ data: null })),
    );
    const page = startPage();
    const viewing = renderHook(() => useIsViewingAsStudent());

    await act(() => page.ctx().enterStudentView());
    expect(created).toBe(1);
    expect(switchBodies).toHaveLength(2);
    expect(switchBodies[1]).toMatchObject({
      deviceType: 'desktop',
      deviceName: 'Lumora Learning Desktop',
      location: null,
    });
    expect(sessionStore.get()).toMatchObject({
      accessToken: 'student-access',
      user: { role: 'student' },
    });
    expect(sessionStore.getSpace()).toEqual({ mode: 'personal' });
    expect(viewing.result.current).toBe(true);

    await act(() => page.ctx().exitStudentView());
    expect(sessionStore.get()).toEqual(teacher);
    expect(sessionStore.getSpace()).toEqual({ mode: 'workspace', orgId: 'x' });
    expect(viewing.result.current).toBe(false);
    expect(navigations).toEqual(['/', '/']);
  });
});
