import { QueryClient } from '@tanstack/react-query';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { org, session, user, workspace } from '../../test/fixtures';
import { API, server } from '../../test/server';
import { QueryProvider } from '../query/QueryProvider';
import { SessionProvider } from '../session/SessionProvider';
import { sessionStore } from '../session/SessionStore';
import type { Session, Space } from '../session/types';
import { SpaceSwitcher } from './SpaceSwitcher';

const twoWorkspaces = session({
  user: user({
    org: org('a', { name: 'Bách khoa' }),
    spaces: {
      platform: false,
      personal: null,
      workspaces: [
        workspace('a', { orgName: 'Bách khoa' }),
        workspace('b', { orgName: 'Sao Mai', permission: 'view' }),
      ],
    },
  }),
});

function renderSwitcher(who: Session, space: Space, hideWhenAlone = false) {
  sessionStore.set(who);
  sessionStore.setSpace(space);
  const navigate = vi.fn();
  const contextCalls: unknown[] = [];
  server.use(
    http.get(`${API}/me`, () =>
      HttpResponse.json({
        data: {
          email: who.user.email,
          status: 'active',
          linkedStudent: { email: 'hv+gv@lumora.vn' },
        },
      }),
    ),
    http.post(`${API}/auth/context`, async ({ request }) => {
      const body = (await request.json()) as { orgId: string };
      contextCalls.push(body);
      return HttpResponse.json({
        data: {
          accessToken: 'switched',
          org: org(body.orgId, { name: 'Sao Mai' }),
          spaces: who.user.spaces,
        },
      });
    }),
  );
  const client = new QueryClient();
  render(
    <QueryProvider client={client}>
      <SessionProvider navigate={navigate}>
        <SpaceSwitcher hideWhenAlone={hideWhenAlone} />
      </SessionProvider>
    </QueryProvider>,
  );
  return { navigate, contextCalls };
}

async function openMenu() {
  await userEvent.click(await screen.findByRole('button', { name: 'Đổi không gian' }));
  return screen.findByRole('menu');
}

describe('space switcher', () => {
  it('choosing the current space does nothing', async () => {
    const { navigate, contextCalls } = renderSwitcher(twoWorkspaces, {
      mode: 'workspace',
      orgId: 'a',
    });
    const menu = await openMenu();
    await userEvent.click(within(menu).getByRole('menuitem', { name: /Bách khoa/ }));
    expect(contextCalls).toEqual([]);
    expect(navigate).not.toHaveBeenCalled();
    expect(sessionStore.getSpace()).toEqual({ mode: 'workspace', orgId: 'a' });
  });

  it('choosing another workspace switches the context and goes home', async () => {
    const { navigate, contextCalls } = renderSwitcher(twoWorkspaces, {
      mode: 'workspace',
      orgId: 'a',
    });
    const menu = await openMenu();
    await userEvent.click(within(menu).getByRole('menuitem', { name: /Sao Mai/ }));
    await vi.waitFor(() => expect(navigate).toHaveBeenCalledWith('/'));
    expect(contextCalls).toEqual([{ orgId: 'b' }]);
    expect(sessionStore.get()?.accessToken).toBe('switched');
  });

  const student = session({
    user: user({
      role: 'student',
      org: org('a', { role: 'student' }),
      spaces: {
        platform: false,
        personal: { active: true, orgId: 'a', orgName: 'Bách khoa', orgSlug: 'a' },
        workspaces: [workspace('a', { orgName: 'Bách khoa' })],
      },
    }),
  });
  const platformAdmin = session({
    user: user({
      role: 'admin',
      platformRole: 'admin',
      org: null,
      spaces: { platform: true, personal: null, workspaces: [workspace('lumora')] },
    }),
  });

  it.each([
    ['in a workspace', twoWorkspaces, { mode: 'workspace', orgId: 'a' } as Space, true],
    ['in the personal space', student, { mode: 'personal' } as Space, false],
    ['in the platform space', platformAdmin, { mode: 'platform' } as Space, false],
  ])('offers "Xem như học viên" only in a workspace: %s', async (_, who, space, offered) => {
    renderSwitcher(who, space);
    const menu = await openMenu();
    expect(within(menu).queryByRole('menuitem', { name: /Xem như học viên/ }) !== null).toBe(
      offered,
    );
  });

  it('shows the linked student under "Xem như học viên"', async () => {
    renderSwitcher(twoWorkspaces, { mode: 'workspace', orgId: 'a' });
    const menu = await openMenu();
    expect(
      await within(menu).findByRole('menuitem', { name: /Xem như học viên\s*hv\+gv@lumora.vn/ }),
    ).toBeInTheDocument();
  });

  it.each([
    ['the header shows it as a plain label', false, true],
    ['the learner top bar hides it', true, false],
  ])('with nowhere else to go, %s', async (_, hideWhenAlone, shown) => {
    const alone = session({
      user: user({ role: 'student', org: org('a', { role: 'student', name: 'Bách khoa' }) }),
    });
    renderSwitcher(alone, { mode: 'personal' }, hideWhenAlone);
    expect(screen.queryByRole('button', { name: 'Đổi không gian' })).toBeNull();
    expect(screen.queryByText('Không gian cá nhân') !== null).toBe(shown);
  });
});
