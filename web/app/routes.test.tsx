import { render, screen, waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { createMemoryRouter } from 'react-router';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadStaffLayout } from '../core/frame/staffLayoutChunk';
import { firstSpace, sessionStore } from '../core/session';
import type { Session, Space } from '../core/session';
import { org, session, user, workspace } from '../test/fixtures';
import { API, server } from '../test/server';
import { AppProviders } from './Root';
import { appRoutes } from './routes';
import { SignedInLayout } from './screens';

const teacher = session({
  user: user({ spaces: { platform: false, personal: null, workspaces: [workspace('x')] } }),
});
const learner = session({
  user: user({
    email: 'hv@lumora.vn',
    role: 'student',
    org: org('x', { role: 'student' }),
  }),
});
const platformAdmin = session({
  user: user({
    email: 'admin@lumora.vn',
    role: 'admin',
    platformRole: 'admin',
    org: null,
    spaces: {
      platform: true,
      personal: null,
      workspaces: [workspace('lumora', { orgSlug: 'lumora', role: 'admin', isOwner: true })],
    },
  }),
});

interface Case {
  name: string;
  who: Session | null;
  space?: Space;
  status?: string;
  path: string;
  lands: string;
}

const cases: Case[] = [
  { name: 'a teacher on a learner page', who: teacher, path: '/courses', lands: '/' },
  { name: 'a learner on a staff page', who: learner, path: '/admin/courses', lands: '/' },
  { name: 'a teacher on platform administration', who: teacher, path: '/admin/users', lands: '/' },
  {
    name: 'a platform admin in the platform space on an organization page',
    who: platformAdmin,
    space: { mode: 'platform' },
    path: '/admin/courses',
    lands: '/',
  },
  {
    name: 'a platform admin in the platform space on the media library',
    who: platformAdmin,
    space: { mode: 'platform' },
    path: '/admin/media',
    lands: '/admin/media',
  },
  {
    name: 'a platform admin in the platform space on analytics',
    who: platformAdmin,
    space: { mode: 'platform' },
    path: '/admin/analytics',
    lands: '/admin/analytics',
  },
  {
    name: 'a platform admin on user administration',
    who: platformAdmin,
    space: { mode: 'platform' },
    path: '/admin/users/u7',
    lands: '/admin/users/u7',
  },
  {
    name: 'a teacher in their workspace on a course page',
    who: teacher,
    space: { mode: 'workspace', orgId: 'x' },
    path: '/admin/courses/c1/content',
    lands: '/admin/courses/c1/content',
  },
  {
    name: 'a learner of an organization on the settings',
    who: learner,
    path: '/admin/settings',
    lands: '/',
  },
  {
    name: 'a platform admin in the platform space on the approval settings',
    who: platformAdmin,
    space: { mode: 'platform' },
    path: '/admin/settings/approval',
    lands: '/admin/settings/approval',
  },
  { name: 'a learner in the learning player', who: learner, path: '/learn/c1', lands: '/learn/c1' },
  { name: 'a learner on the bare learning path', who: learner, path: '/learn', lands: '/courses' },
  { name: 'an unknown path', who: learner, path: '/no/such/page', lands: '/' },
  {
    name: 'nobody signed in on a guarded page',
    who: null,
    path: '/admin/courses',
    lands: '/login',
  },
  { name: 'a signed-in user on the sign-in page', who: learner, path: '/login', lands: '/' },
  {
    name: 'a profile not yet approved',
    who: learner,
    status: 'registered',
    path: '/courses',
    lands: '/pending-approval',
  },
];

function renderApp(path: string) {
  const router = createMemoryRouter(appRoutes, { initialEntries: [path] });
  render(<AppProviders router={router} />);
  return router;
}

describe('route guards', () => {
  // The layouts load as chunks; the test runner's first compile of them must not eat into the
  // time a case has to settle.
  beforeAll(() => Promise.all([SignedInLayout.preload(), loadStaffLayout()]), 20_000);

  it.each(cases)('$name ends on $lands', async ({ who, space, status, path, lands }) => {
    server.use(
      http.get(`${API}/me`, () =>
        HttpResponse.json({
          data: { fullName: 'Nguyễn Văn An', email: who?.user.email, status: status ?? 'active' },
        }),
      ),
      // What the landing screens ask for besides the profile is irrelevant here: not found.
      http.all(`${API}/*`, () => HttpResponse.json({ message: 'Not found' }, { status: 404 })),
    );
    sessionStore.set(who);
    // Where sign-in would have put them, unless the case says otherwise.
    if (who) sessionStore.setSpace(space ?? firstSpace(who.user));
    const router = renderApp(path);
    await waitFor(() => expect(router.state.location.pathname).toBe(lands));
    if (lands !== path) {
      // Back must not return to the refused page.
      expect(router.state.historyAction).toBe('REPLACE');
    }
    if (lands === '/pending-approval') {
      expect(router.state.location.state).toEqual({ email: 'hv@lumora.vn' });
    }
    router.dispose();
  });

  it('shows a full-window spinner while the profile loads, then the page', async () => {
    let answer: (value: Response) => void = () => undefined;
    server.use(http.get(`${API}/me`, () => new Promise<Response>((resolve) => (answer = resolve))));
    sessionStore.set(learner);
    renderApp('/progress');
    expect(await screen.findByRole('status', { name: 'Đang tải' })).toBeInTheDocument();
    expect(screen.queryByRole('heading', { name: 'Tiến độ học tập' })).toBeNull();
    answer(HttpResponse.json({ data: { email: 'hv@lumora.vn', status: 'active' } }));
    expect(await screen.findByRole('heading', { name: 'Tiến độ học tập' })).toBeInTheDocument();
    expect(screen.getByText('Màn hình này sẽ hoàn thiện ở Phase 3 (backend v2).')).toBeVisible();
  });
});
