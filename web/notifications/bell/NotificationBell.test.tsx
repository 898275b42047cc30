import { afterEach, describe, expect, it, vi } from 'vitest';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { toast, Toaster } from 'sonner';
import { sessionStore } from '../../core/session/SessionStore';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { NotificationBell } from './NotificationBell';

// The live stream, replaced by one the test drives.
const live = vi.hoisted(() => {
  const handlers = new Map<string, Array<(payload: unknown) => void>>();
  const reconnects: Array<() => void> = [];
  return {
    handlers,
    reconnects,
    emit(name: string, payload: unknown) {
      for (const handler of handlers.get(name) ?? []) handler(payload);
    },
  };
});
vi.mock('../stream', () => ({
  EVENTS: { notificationNew: 'notification.new', membershipChanged: 'membership:changed' },
  notificationStream: {
    subscribe(name: string, handler: (payload: unknown) => void) {
      live.handlers.set(name, [...(live.handlers.get(name) ?? []), handler]);
      return () =>
        live.handlers.set(
          name,
          (live.handlers.get(name) ?? []).filter((h) => h !== handler),
        );
    },
    onReconnect(handler: () => void) {
      live.reconnects.push(handler);
      return () => live.reconnects.splice(live.reconnects.indexOf(handler), 1);
    },
  },
}));

afterEach(() => {
  sessionStore.set(null);
  toast.dismiss();
});

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function renderBell(path: string, unread: () => number) {
  let summaryCalls = 0;
  server.use(
    http.get(`${API}/notifications/summary`, () => {
      summaryCalls += 1;
      return HttpResponse.json({ data: { unread: unread(), total: 120 } });
    }),
  );
  sessionStore.set(session());
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={[path]}>
        <NotificationBell />
        <Routes>
          <Route path="*" element={<Where />} />
        </Routes>
      </MemoryRouter>
      <Toaster />
    </QueryClientProvider>,
  );
  return { summaryCalls: () => summaryCalls };
}

describe('notification bell', () => {
  it.each([
    [0, null],
    [7, '7'],
    [99, '99'],
    [100, '99+'],
  ])('shows %i unread as %s', async (unread, text) => {
    renderBell('/', () => unread);
    const bell = await screen.findByRole('button', { name: 'Thông báo' });
    await waitFor(() => expect(bell).toHaveAttribute('aria-expanded', 'false'));
    if (text === null) {
      await new Promise((r) => setTimeout(r, 0));
      expect(screen.queryByTestId('notification-badge')).toBeNull();
    } else {
      expect(await screen.findByTestId('notification-badge')).toHaveTextContent(text);
    }
  });

  it('announces a new notification and "Mở" follows only an in-app path', async () => {
    let unread = 1;
    const bell = renderBell('/', () => unread);
    expect(await screen.findByTestId('notification-badge')).toHaveTextContent('1');
    unread = 2;
    live.emit('notification.new', {
      title: 'Lịch thi mới',
      body: 'Bắt đầu lúc 08:00.',
      actionUrl: '/exams',
    });
    await screen.findByText('Lịch thi mới');
    await waitFor(() => expect(screen.getByTestId('notification-badge')).toHaveTextContent('2'));
    expect(bell.summaryCalls()).toBe(2);
    live.emit('notification.new', { title: 'Ưu đãi', actionUrl: 'https://evil.example' });
    await screen.findByText('Ưu đãi');
    expect(screen.getAllByRole('button', { name: 'Mở' })).toHaveLength(1);
    await userEvent.click(screen.getByRole('button', { name: 'Mở' }));
    expect(screen.getByTestId('where')).toHaveTextContent('/exams');
  });

  it.each([
    ['on the inbox', '/notifications', { title: 'Điểm mới' }],
    ['without a title', '/', { body: 'Chỉ có nội dung' }],
  ])('refreshes the count without a toast %s', async (_name, path, payload) => {
    let unread = 3;
    const bell = renderBell(path, () => unread);
    expect(await screen.findByTestId('notification-badge')).toHaveTextContent('3');
    unread = 4;
    live.emit('notification.new', payload);
    await waitFor(() => expect(screen.getByTestId('notification-badge')).toHaveTextContent('4'));
    expect(bell.summaryCalls()).toBe(2);
    expect(document.querySelector('[data-sonner-toast]')).toBeNull();
  });

  it('refreshes the count when the stream reopens', async () => {
    let unread = 0;
    renderBell('/', () => unread);
    await screen.findByRole('button', { name: 'Thông báo' });
    unread = 5;
    for (const handler of live.reconnects) handler();
    await waitFor(() => expect(screen.getByTestId('notification-badge')).toHaveTextContent('5'));
  });
});
