import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes } from 'react-router';
import { toast, Toaster } from 'sonner';
import type { AdminUser } from '../../core/contract/users';
import { sessionStore } from '../../core/session/SessionStore';
import { ThemeProvider, TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { session, user } from '../../test/fixtures';
import { SettingsPage } from '../settings/SettingsPage';
import { CreateAccountPage } from './CreateAccountPage';
import { UserListPage } from './UserListPage';

afterEach(() => {
  sessionStore.set(null);
  toast.dismiss();
});

function renderAt(path: string, element: React.ReactNode, route = path.split('?')[0]!) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <TooltipProvider>
          <MemoryRouter initialEntries={[path]}>
            <Routes>
              <Route path={route} element={element} />
              <Route path="*" element={<p>elsewhere</p>} />
            </Routes>
          </MemoryRouter>
          <Toaster />
        </TooltipProvider>
      </ThemeProvider>
    </QueryClientProvider>,
  );
}

const account = (over: Partial<AdminUser> & { id: string; fullName: string }): AdminUser => ({
  email: `${over.id}@lumora.vn`,
  phone: null,
  avatarUrl: null,
  status: 'active',
  platformRole: 'user',
  memberships: [],
  kinds: ['student'],
  createdAt: '2026-01-01T00:00:00.000Z',
  ...over,
});

describe('account list', () => {
  function serve(users: AdminUser[], kindReply?: { status: number; message: string }) {
    const sent: { path: string; body: unknown }[] = [];
    server.use(
      http.get(`${API}/admin/users`, () => HttpResponse.json({ data: users })),
      http.patch(`${API}/admin/users/:id/:what`, async ({ request, params }) => {
        sent.push({
          path: `${String(params.id)}/${String(params.what)}`,
          body: await request.json(),
        });
        if (kindReply && params.what === 'kind')
          return HttpResponse.json(
            { error: 'Conflict', message: kindReply.message },
            { status: kindReply.status },
          );
        return HttpResponse.json({ data: users[0] });
      }),
    );
    return sent;
  }

  it('approves a waiting sign-up from its row and sends no kind change the account already has', async () => {
    const sent = serve([
      account({ id: 'chi', fullName: 'Lê Minh Chi', status: 'registered' }),
      account({ id: 'an', fullName: 'Nguyễn Văn An' }),
    ]);
    sessionStore.set(session({ user: user({ platformRole: 'admin', org: null }) }));
    renderAt('/admin/users', <UserListPage />);
    const chi = await screen.findByRole('row', { name: 'Lê Minh Chi' });
    expect(
      within(screen.getByRole('row', { name: 'Nguyễn Văn An' })).queryByRole('button', {
        name: 'Duyệt',
      }),
    ).toBeNull();
    await userEvent.click(within(chi).getByRole('button', { name: 'Duyệt' }));
    await screen.findByText('Đã duyệt tài khoản Lê Minh Chi.');
    expect(sent).toEqual([{ path: 'chi/status', body: { status: 'approved' } }]);

    await userEvent.click(
      within(screen.getByRole('row', { name: 'Nguyễn Văn An' })).getByRole('button', {
        name: 'Đổi vai trò',
      }),
    );
    await userEvent.click(await screen.findByRole('menuitemradio', { name: 'Học viên' }));
    expect(sent).toHaveLength(1);
  });

  it('shows the refusal of a kind change in Vietnamese', async () => {
    serve(
      [account({ id: 'me', fullName: 'Nguyễn Quản Trị', kinds: ['admin'], platformRole: 'admin' })],
      {
        status: 409,
        message: 'You cannot change your own account',
      },
    );
    sessionStore.set(session({ user: user({ platformRole: 'admin', org: null }) }));
    renderAt('/admin/users', <UserListPage />);
    const row = await screen.findByRole('row', { name: 'Nguyễn Quản Trị' });
    await userEvent.click(within(row).getByRole('button', { name: 'Đổi vai trò' }));
    await userEvent.click(await screen.findByRole('menuitemradio', { name: 'Người dùng' }));
    await screen.findByText('Bạn không thể tự đổi loại hoặc trạng thái tài khoản của mình.');
  });
});

describe('creation page', () => {
  it('shows the ordinary account tab for an unknown kind, with a masked password', async () => {
    server.use(
      http.get(`${API}/admin/organizations`, () =>
        HttpResponse.json({
          data: [
            {
              id: 'm',
              name: 'Lumora',
              slug: 'lumora',
              code: 'LUM',
              ownerId: null,
              ownerName: null,
              isMain: true,
            },
          ],
        }),
      ),
    );
    renderAt('/admin/new?kind=unknown', <CreateAccountPage />);
    expect(screen.getByRole('tab', { name: 'Người dùng' })).toHaveAttribute(
      'aria-selected',
      'true',
    );
    const password = screen.getByLabelText('Mật khẩu tạm thời');
    expect(password).toHaveAttribute('type', 'password');
    expect(password).toHaveAttribute('autocomplete', 'new-password');
    await screen.findByText('Thêm vào Lumora với vai trò học viên');
  });
});

describe('settings', () => {
  it('neither shows nor loads the approval and device sections for a teacher', async () => {
    const asked: string[] = [];
    server.use(
      http.all(`${API}/*`, ({ request }) => {
        asked.push(request.url);
        return HttpResponse.json({ data: null });
      }),
    );
    sessionStore.set(session({ user: user() }));
    renderAt('/admin/settings', <SettingsPage />);
    await userEvent.click(screen.getByRole('tab', { name: 'Bảo mật' }));
    expect(screen.queryByRole('tab', { name: 'Duyệt tài khoản' })).toBeNull();
    expect(screen.queryByText('Phiên đăng nhập')).toBeNull();
    expect(asked).toEqual([]);
  });

  it('saves the defaults with automatic approval off and a blank minimum age as 18', async () => {
    let saved: unknown;
    server.use(
      http.get(`${API}/settings/approval`, () => HttpResponse.json({ data: null })),
      http.get(`${API}/admin/device-policy`, () =>
        HttpResponse.json({ data: { maxConcurrentDevices: 1 } }),
      ),
      http.patch(`${API}/settings/approval`, async ({ request }) => {
        saved = await request.json();
        return HttpResponse.json({
          data: {
            enabled: false,
            age_rule_enabled: true,
            age_min: 18,
            age_max: 25,
            occupation_rule_enabled: true,
            allowed_occupations: ['student'],
            school_rule_enabled: true,
            allowed_schools: [],
            edu_email_rule_enabled: false,
            updated_at: '2026-03-01T00:00:00.000Z',
          },
        });
      }),
    );
    sessionStore.set(session({ user: user({ platformRole: 'admin', org: null }) }));
    renderAt('/admin/settings', <SettingsPage />);
    await userEvent.click(screen.getByRole('tab', { name: 'Duyệt tài khoản' }));
    await screen.findByText('Chưa có cấu hình cho tổ chức này');
    const auto = screen.getByRole('switch', { name: 'Tự động duyệt tài khoản' });
    await userEvent.click(auto);
    await userEvent.clear(screen.getByLabelText('Tuổi tối thiểu'));
    await userEvent.click(auto);
    await userEvent.click(screen.getByRole('button', { name: 'Lưu thay đổi' }));
    await screen.findByText('Đã lưu cấu hình duyệt');
    expect(saved).toMatchObject({ enabled: false, ageMin: 18, ageMax: 25 });
    await waitFor(() => expect(screen.queryByText('Chưa có cấu hình cho tổ chức này')).toBeNull());
  });
});
