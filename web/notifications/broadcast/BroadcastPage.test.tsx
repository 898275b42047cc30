import { afterEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { Toaster, toast } from 'sonner';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user, workspace } from '../../test/fixtures';
import { AutomaticNotificationsPage } from './AutomaticNotificationsPage';
import { BroadcastPage } from './BroadcastPage';

afterEach(() => {
  toast.dismiss();
  sessionStore.set(null);
});

const fill = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });

type Who = 'owner' | 'teacher' | 'platform';

function signIn(who: Who) {
  if (who === 'platform') {
    sessionStore.set(session({ user: user({ role: 'admin', platformRole: 'admin', org: null }) }));
    sessionStore.setSpace({ mode: 'platform' });
    return;
  }
  const role = who === 'owner' ? 'admin' : 'teacher';
  sessionStore.set(
    session({
      user: user({
        role,
        org: org('o1', { name: 'Bách khoa', role, isOwner: who === 'owner' }),
        spaces: {
          platform: false,
          personal: null,
          workspaces: [
            workspace('o1', { orgName: 'Bách khoa', role }),
            workspace('o2', { orgName: 'Sao Mai', role: 'teacher' }),
          ],
        },
      }),
    }),
  );
  sessionStore.setSpace({ mode: 'workspace', orgId: 'o1' });
}

function renderScreen(screenElement: React.ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter>{screenElement}</MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

/** The broadcast routes and the option lists; keeps what was sent. */
function broadcastService() {
  const sent: unknown[] = [];
  server.use(
    http.post(`${API}/admin/notifications`, async ({ request }) => {
      sent.push(await request.json());
      return HttpResponse.json(
        {
          data: {
            id: 'n9',
            title: 'x',
            category: 'system',
            createdAt: new Date().toISOString(),
          },
        },
        { status: 201 },
      );
    }),
    http.get(`${API}/admin/notifications`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/classes`, () => HttpResponse.json({ data: [] }, { status: 200 })),
    http.get(`${API}/courses`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/admin/organizations`, () =>
      HttpResponse.json({
        data: [
          {
            id: 'o2',
            name: 'Sao Mai',
            slug: 'sao-mai',
            code: 'SM',
            ownerId: null,
            ownerName: null,
            isMain: false,
          },
        ],
      }),
    ),
  );
  return { sent };
}

// Radix selects are slow to open under jsdom on a busy machine.
describe('broadcast page', { timeout: 20_000 }, () => {
  it('a platform administrator who picks an organization sends to its members', async () => {
    const { sent } = broadcastService();
    signIn('platform');
    renderScreen(<BroadcastPage />);
    const ui = userEvent.setup();
    const audience = screen.getByRole('combobox', { name: 'Đối tượng nhận' });
    expect(audience).toHaveTextContent('Tất cả người dùng');
    await ui.click(screen.getByRole('combobox', { name: 'Tổ chức' }));
    await ui.click(await screen.findByRole('option', { name: 'Sao Mai' }));
    // The audience list changed with the organization, and starts again from its first entry.
    expect(audience).toHaveTextContent('Tất cả học viên');
    await ui.click(audience);
    await ui.click(await screen.findByRole('option', { name: /Cả học viên và giảng viên/ }));
    fill('Tiêu đề', 'Bảo trì hệ thống');
    await ui.click(screen.getByRole('button', { name: 'Gửi thông báo' }));
    await screen.findByText(/Đã nhận yêu cầu gửi/);
    expect(sent).toEqual([
      {
        title: 'Bảo trì hệ thống',
        category: 'system',
        scope: 'org',
        orgId: 'o2',
        audience: { kind: 'role', role: 'both' },
      },
    ]);
    // Back to the defaults.
    expect(screen.getByRole('combobox', { name: 'Tổ chức' })).toHaveTextContent('Toàn nền tảng');
    expect(screen.getByLabelText('Tiêu đề')).toHaveValue('');
  });

  it.each<[string, Who, (ui: ReturnType<typeof userEvent.setup>) => Promise<void>, string]>([
    [
      'a schedule without a time',
      'owner',
      async (ui) => {
        await ui.click(screen.getByRole('switch', { name: 'Lên lịch gửi' }));
      },
      'Vui lòng chọn ngày và giờ gửi.',
    ],
    [
      'a class audience without a class',
      'owner',
      async (ui) => {
        await ui.click(screen.getByRole('combobox', { name: 'Đối tượng nhận' }));
        await ui.click(await screen.findByRole('option', { name: /Một lớp học/ }));
      },
      'Vui lòng chọn lớp học / khóa học nhận thông báo.',
    ],
  ])('refuses %s with a toast and sends nothing', async (_name, who, prepare, message) => {
    const { sent } = broadcastService();
    signIn(who);
    renderScreen(<BroadcastPage />);
    const ui = userEvent.setup();
    await prepare(ui);
    fill('Tiêu đề', 'Lịch nghỉ lễ');
    await ui.click(screen.getByRole('button', { name: 'Gửi thông báo' }));
    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(sent).toEqual([]);
    expect(screen.getByLabelText('Tiêu đề')).toHaveValue('Lịch nghỉ lễ');
  });

  it('a teacher of two organizations sends to the one chosen', async () => {
    const { sent } = broadcastService();
    signIn('teacher');
    renderScreen(<BroadcastPage />);
    const ui = userEvent.setup();
    const where = screen.getByRole('combobox', { name: 'Tổ chức nhận' });
    expect(where).toHaveTextContent('Bách khoa');
    await ui.click(where);
    await ui.click(await screen.findByRole('option', { name: 'Sao Mai' }));
    fill('Tiêu đề', 'Họp chuyên môn');
    await ui.click(screen.getByRole('button', { name: 'Gửi thông báo' }));
    await waitFor(() =>
      expect(sent).toEqual([
        expect.objectContaining({
          scope: 'org',
          orgId: 'o2',
          audience: { kind: 'role', role: 'student' },
        }),
      ]),
    );
  });
});

describe('automatic notifications page', () => {
  it('lists every kind, unknown ones by name, and keeps the stored value when a change fails', async () => {
    const settings = [
      { eventKind: 'score_available', enabled: true },
      { eventKind: 'certificate.issued', enabled: false },
    ];
    const puts: unknown[] = [];
    let failNext = false;
    server.use(
      http.get(`${API}/admin/notification-events`, () => HttpResponse.json({ data: settings })),
      http.put(`${API}/admin/notification-events`, async ({ request }) => {
        const body = (await request.json()) as { eventKind: string; enabled: boolean };
        puts.push(body);
        if (failNext) return HttpResponse.json({ message: 'boom' }, { status: 500 });
        settings.find((s) => s.eventKind === body.eventKind)!.enabled = body.enabled;
        return HttpResponse.json({ data: body });
      }),
    );
    signIn('owner');
    renderScreen(<AutomaticNotificationsPage />);
    const ui = userEvent.setup();
    const scores = await screen.findByRole('switch', { name: 'Có điểm bài thi' });
    expect(screen.getByRole('switch', { name: 'certificate.issued' })).not.toBeChecked();

    await ui.click(scores);
    await waitFor(() => expect(scores).not.toBeChecked());
    expect(puts).toEqual([{ eventKind: 'score_available', enabled: false }]);

    failNext = true;
    await ui.click(scores);
    expect(await screen.findByText('Không cập nhật được cài đặt.')).toBeInTheDocument();
    await waitFor(() => expect(scores).toBeEnabled());
    expect(scores).not.toBeChecked();
  });

  it('is closed to teachers', () => {
    signIn('teacher');
    renderScreen(<AutomaticNotificationsPage />);
    expect(within(document.body).queryByRole('switch')).toBeNull();
    expect(screen.getByText('Chỉ chủ tổ chức thay đổi được mục này')).toBeInTheDocument();
  });
});
