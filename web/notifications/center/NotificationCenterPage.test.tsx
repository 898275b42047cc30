import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { toast, Toaster } from 'sonner';
import type { Notification } from '../../core/contract/notifications';
import { SessionContext, type SessionContextValue } from '../../core/session/context';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { NotificationCenterPage } from './NotificationCenterPage';

afterEach(() => {
  sessionStore.set(null);
  toast.dismiss();
});

const note = (id: number, extra: Partial<Notification> = {}): Notification => ({
  id: `n${id}`,
  title: `Thông báo số ${id}`,
  body: null,
  category: 'system',
  isRead: id % 3 === 0,
  createdAt: '2026-12-01T08:00:00Z',
  ...extra,
});

/** A fake inbox; `fail` names the calls that answer with an error. */
function inboxService(items: Notification[], fail: Set<string> = new Set()) {
  const sent: Array<{ method: string; path: string; body?: unknown }> = [];
  const failure = () => HttpResponse.json({ message: 'Database unavailable' }, { status: 500 });
  server.use(
    http.get(`${API}/notifications`, () => HttpResponse.json({ data: items.slice(0, 20) })),
    http.get(`${API}/notifications/summary`, () =>
      HttpResponse.json({
        data: { unread: items.filter((i) => !i.isRead).length, total: items.length },
      }),
    ),
    http.get(`${API}/notifications/preferences`, () =>
      HttpResponse.json({ data: { desktopPush: true } }),
    ),
    http.put(`${API}/notifications/preferences`, async ({ request }) => {
      sent.push({ method: 'PUT', path: 'preferences', body: await request.json() });
      return fail.has('preferences') ? failure() : HttpResponse.json({ data: {} });
    }),
    http.patch(`${API}/notifications/:id`, async ({ params, request }) => {
      sent.push({ method: 'PATCH', path: String(params.id), body: await request.json() });
      return fail.has('patch') ? failure() : HttpResponse.json({ data: {} });
    }),
    http.delete(`${API}/notifications/:id`, ({ params }) => {
      sent.push({ method: 'DELETE', path: String(params.id) });
      return fail.has('delete') ? failure() : HttpResponse.json({ data: {} });
    }),
  );
  return sent;
}

function renderCentre() {
  sessionStore.set(session());
  const value = { session: sessionStore.get(), profile: null } as unknown as SessionContextValue;
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <SessionContext.Provider value={value}>
        <TooltipProvider>
          <MemoryRouter initialEntries={['/notifications']}>
            <NotificationCenterPage />
          </MemoryRouter>
          <Toaster />
        </TooltipProvider>
      </SessionContext.Provider>
    </QueryClientProvider>,
  );
}

describe('notification centre', () => {
  it('pages 25 entries by 20, filters unread and states the total on delete-all', async () => {
    inboxService(Array.from({ length: 25 }, (_, i) => note(i + 1)));
    renderCentre();
    await screen.findByText('Trang 1 / 1 · 20 thông báo');
    await userEvent.click(screen.getByRole('combobox', { name: 'Lọc theo trạng thái đọc' }));
    await userEvent.click(await screen.findByRole('option', { name: 'Chưa đọc' }));
    // Of the 20 loaded, those whose number is not a multiple of three are unread.
    await screen.findByText('Trang 1 / 1 · 14 thông báo');
    await screen.findByRole('button', { name: 'Đánh dấu tất cả đã đọc (17)' });
    await userEvent.click(screen.getByRole('button', { name: 'Xoá tất cả' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog).toHaveTextContent('Toàn bộ 25 thông báo trong hộp thư của bạn sẽ bị xoá.');
  });

  it('keeps the delete dialog open when deleting fails', async () => {
    const sent = inboxService([note(1)], new Set(['delete']));
    renderCentre();
    const list = await screen.findByRole('list', { name: 'Danh sách thông báo' });
    await userEvent.click(within(list).getByRole('button', { name: 'Xoá' }));
    const dialog = await screen.findByRole('alertdialog');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Xoá' }));
    await screen.findByText('Database unavailable');
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
    expect(sent).toEqual([{ method: 'DELETE', path: 'n1' }]);
  });

  it('toggles read state with the opposite value and reports a failure', async () => {
    const sent = inboxService([note(1, { actionUrl: '//evil.example' })], new Set(['patch']));
    renderCentre();
    const list = await screen.findByRole('list', { name: 'Danh sách thông báo' });
    expect(within(list).queryByRole('button', { name: 'Mở' })).toBeNull();
    await userEvent.click(within(list).getByRole('button', { name: 'Đã đọc' }));
    await screen.findByText('Database unavailable');
    expect(sent).toEqual([{ method: 'PATCH', path: 'n1', body: { isRead: true } }]);
  });

  it('sends one preference key and shows a missing one as off', async () => {
    const sent = inboxService([], new Set(['preferences']));
    renderCentre();
    await screen.findByText('Chưa có thông báo nào');
    const push = screen.getByRole('switch', { name: 'Nhận thông báo trong ứng dụng' });
    const marketing = screen.getByRole('switch', { name: 'Nhận thông báo khuyến mãi' });
    await waitFor(() => expect(push).toBeChecked());
    expect(marketing).not.toBeChecked();
    await userEvent.click(marketing);
    await screen.findByText('Database unavailable');
    expect(sent).toEqual([{ method: 'PUT', path: 'preferences', body: { marketingEmail: true } }]);
  });
});
