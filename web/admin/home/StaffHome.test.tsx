import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { SessionContext, type SessionContextValue } from '../../core/session/context';
import { sessionStore } from '../../core/session/SessionStore';
import type { Session } from '../../core/session/types';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { StaffHome } from './StaffHome';

afterEach(() => sessionStore.set(null));

const day = (n: number) => `2026-12-${String(n).padStart(2, '0')}T17:00:00.000Z`;
const series = (counts: number[]) => ({
  total: counts.reduce((a, b) => a + b, 0),
  granularity: 'day',
  items: counts.map((count, i) => ({ bucket: day(i + 1), count })),
});

function ownerService(summary: 'ok' | 'fail') {
  server.use(
    http.get(`${API}/dashboard/summary`, () =>
      summary === 'ok'
        ? HttpResponse.json({
            data: {
              classes: 3,
              students: 1250,
              courses: 4,
              lectures: 20,
              exams: 5,
              examSchedules: 2,
            },
          })
        : HttpResponse.json({ message: 'Database unavailable' }, { status: 500 }),
    ),
    http.get(`${API}/analytics/series`, ({ request }) => {
      const metric = new URL(request.url).searchParams.get('metric');
      const counts =
        metric === 'appOpened'
          ? [2, 2, 3, 3]
          : metric === 'videoViews'
            ? [1, 0, 0, 0]
            : [0, 0, 0, 5];
      return HttpResponse.json({ data: series(counts) });
    }),
    http.get(`${API}/quiz-attempt-requests`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/exam-attempt-requests`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/answer-review-requests`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/exam-schedules`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/courses`, () => HttpResponse.json({ data: [] })),
    http.post(`${API}/reports/query`, () => HttpResponse.json({ data: { columns: [], rows: [] } })),
    http.get(`${API}/notifications`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/notifications/summary`, () =>
      HttpResponse.json({ data: { unread: 0, total: 0 } }),
    ),
  );
}

function renderHome(
  current: Session,
  linkedStudent: { email: string; id?: string; fullName?: string } | null = null,
) {
  sessionStore.set(current);
  sessionStore.setSpace({ mode: 'workspace', orgId: current.user.org?.orgId });
  const value = {
    session: current,
    profile: { fullName: 'Võ Lan', linkedStudent },
  } as unknown as SessionContextValue;
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <SessionContext.Provider value={value}>
        <TooltipProvider>
          <MemoryRouter>
            <StaffHome />
          </MemoryRouter>
        </TooltipProvider>
      </SessionContext.Provider>
    </QueryClientProvider>,
  );
}

const owner = () =>
  session({ user: user({ role: 'admin', org: org('bk', { role: 'admin', isOwner: true }) }) });

describe('staff home', () => {
  it("shows an owner's counters, tiles and trends", async () => {
    ownerService('ok');
    renderHome(owner());
    const counters = await screen.findByRole('list', { name: 'Số liệu tổ chức' });
    expect(within(counters).getByText('Học viên').nextSibling).toHaveTextContent('1.250');
    const tiles = await screen.findAllByTestId('stat-tile');
    // Visits [2, 2, 3, 3] rise by half; views merge [1, 0, 0, 5]: 1 then 5, +400 %.
    expect(tiles[0]).toHaveTextContent('50.0 %');
    expect(tiles[1]).toHaveTextContent('6');
    expect(tiles[1]).toHaveTextContent('400.0 %');
    expect(tiles[2]).toHaveTextContent('Chưa có module thanh toán');
    expect(screen.getByRole('button', { name: 'Tải lại' })).toBeInTheDocument();
    expect(await screen.findByText('Không có yêu cầu nào chờ xử lý')).toBeInTheDocument();
  });

  it('shows only the error when the counters fail', async () => {
    ownerService('fail');
    renderHome(owner());
    expect(await screen.findByText('Không tải được dữ liệu.')).toBeInTheDocument();
    expect(screen.queryByText('Thống kê 30 ngày')).toBeNull();
    expect(screen.queryByText('Tài khoản học viên của bạn')).toBeNull();
  });

  it('gives a teacher shortcuts and the linked learner card, without counters or reload', () => {
    renderHome(session());
    expect(screen.getByRole('link', { name: 'Khoá học' })).toBeInTheDocument();
    expect(screen.getByText('Mở khoá học')).toBeInTheDocument();
    expect(screen.queryByRole('link', { name: 'Tổng quan' })).toBeNull();
    expect(screen.getByText('Tài khoản học viên của bạn')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Tải lại' })).toBeNull();
    expect(screen.queryByRole('list', { name: 'Số liệu tổ chức' })).toBeNull();
  });

  it.each([
    { linked: null, register: true, grant: false },
    // A profile kept from before the account's id was sent: nothing to grant to.
    { linked: { email: 'lan+hocvien@lumora.vn' }, register: false, grant: false },
    {
      linked: { id: 'u-6', fullName: 'Võ Lan (học viên)', email: 'lan+hocvien@lumora.vn' },
      register: false,
      grant: true,
    },
  ])('offers the linked learner card its actions for $linked', ({ linked, register, grant }) => {
    renderHome(session(), linked);
    const has = (name: string) => screen.queryByRole('button', { name }) !== null;
    expect(has('Đăng ký tài khoản học viên')).toBe(register);
    expect(has('Cấp quyền khoá học')).toBe(grant);
    if (linked) expect(screen.getByText(linked.email)).toBeInTheDocument();
  });

  it('grants a course to the linked learner, who cannot be taken off the grant', async () => {
    server.use(http.get(`${API}/courses`, () => HttpResponse.json({ data: [] })));
    renderHome(session(), {
      id: 'u-6',
      fullName: 'Võ Lan (học viên)',
      email: 'lan+hocvien@lumora.vn',
    });
    await userEvent.click(screen.getByRole('button', { name: 'Cấp quyền khoá học' }));
    const dialog = await screen.findByRole('dialog', { name: 'Ghi danh học viên' });
    expect(within(dialog).getByText('Võ Lan (học viên)')).toBeInTheDocument();
    expect(within(dialog).queryByRole('button', { name: 'Thêm' })).toBeNull();
    expect(within(dialog).queryByRole('button', { name: /^Bỏ / })).toBeNull();
  });
});
