import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes } from 'react-router';
import { Toaster } from 'sonner';
import { toCalendarDate } from '../../core/dates';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { CourseListPage } from './CourseListPage';

const course = (id: string, name: string, status: 'draft' | 'published') => ({
  id,
  name,
  description: null,
  status,
  thumbnailUrl: null,
  tagIds: [],
  createdAt: '2026-03-01T08:00:00.000Z',
  updatedAt: '2026-03-02T08:00:00.000Z',
});

const failure = (status: number, message: string) => HttpResponse.json({ message }, { status });

let rows: ReturnType<typeof course>[];
let listCalls: number;

beforeEach(() => {
  rows = [course('c1', 'Vi mạch số', 'draft'), course('c2', 'Điện tử cơ bản', 'published')];
  listCalls = 0;
  server.use(
    http.get(`${API}/courses`, () => {
      listCalls += 1;
      return HttpResponse.json({ success: true, data: rows });
    }),
  );
});

afterEach(() => sessionStore.set(null));

function renderPage(permission: 'edit' | 'view' = 'edit') {
  sessionStore.set(session({ user: user({ org: org('x', { permission }) }) }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={['/admin/courses']}>
          <Routes>
            <Route path="/admin/courses" element={<CourseListPage />} />
            <Route path="/admin/courses/:id" element={<p>trang khoá học</p>} />
          </Routes>
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

const rowOf = async (name: string) =>
  (await screen.findByText(name)).closest('tr') as HTMLTableRowElement;

describe('course list', () => {
  it('opens the course page from a focused row with Enter', async () => {
    renderPage();
    const row = await rowOf('Vi mạch số');
    row.focus();
    await userEvent.keyboard('{Enter}');
    expect(await screen.findByText('trang khoá học')).toBeInTheDocument();
  });

  it('offers no write actions to a view-only teacher', async () => {
    renderPage('view');
    const row = await rowOf('Vi mạch số');
    expect(within(row).getByRole('button', { name: 'Xem trước' })).toBeInTheDocument();
    expect(within(row).queryByRole('button', { name: 'Xuất bản' })).toBeNull();
    expect(within(row).queryByRole('button', { name: 'Thao tác khác' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Tạo khoá học' })).toBeNull();
  });
});

describe('publish dialog', () => {
  it('publishes a draft and refetches the list', async () => {
    let sent: unknown;
    server.use(
      http.patch(`${API}/courses/c1/status`, async ({ request }) => {
        sent = await request.json();
        return HttpResponse.json({ success: true, data: { ...rows[0], status: 'published' } });
      }),
    );
    renderPage();
    await userEvent.click(
      within(await rowOf('Vi mạch số')).getByRole('button', { name: 'Xuất bản' }),
    );
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog).toHaveTextContent(
      '"Vi mạch số" sẽ hiển thị với học viên ngay sau khi xuất bản.',
    );
    const before = listCalls;
    await userEvent.click(within(dialog).getByRole('button', { name: 'Xuất bản' }));
    expect(await screen.findByText('Đã xuất bản khoá học.')).toBeInTheDocument();
    expect(sent).toEqual({ status: 'published' });
    await waitFor(() => expect(listCalls).toBeGreaterThan(before));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
  });

  it('counts current holders before unpublishing, with "+" at the page limit', async () => {
    const today = toCalendarDate(new Date());
    const row = (n: number, studentId: string, termEnd: string | null) => ({
      id: `e${n}`,
      studentId,
      courseId: 'c2',
      status: 'active',
      termEnd,
    });
    const entries = [
      ...Array.from({ length: 98 }, (_, i) => row(i, `s${i % 40}`, null)),
      row(98, 'today', today),
      row(99, 'ended', '2000-01-01'),
    ];
    let query: URLSearchParams | undefined;
    server.use(
      http.get(`${API}/enrollments`, ({ request }) => {
        query = new URL(request.url).searchParams;
        return HttpResponse.json({ success: true, data: entries });
      }),
    );
    renderPage();
    await userEvent.click(
      within(await rowOf('Điện tử cơ bản')).getByRole('button', { name: 'Thu hồi' }),
    );
    const dialog = await screen.findByRole('alertdialog');
    expect(await within(dialog).findByText('41+ học viên sẽ không vào học được')).toBeVisible();
    expect(Object.fromEntries(query!)).toEqual({ courseId: 'c2', status: 'active', limit: '100' });
    expect(within(dialog).getByRole('button', { name: 'Thu hồi' })).toBeEnabled();
  });

  it('still lets the change through when the count fails, and stays open when the change fails', async () => {
    server.use(
      http.get(`${API}/enrollments`, () => failure(500, 'boom')),
      http.patch(`${API}/courses/c2/status`, () => failure(409, 'Khoá học đang bị khoá.')),
    );
    renderPage();
    await userEvent.click(
      within(await rowOf('Điện tử cơ bản')).getByRole('button', { name: 'Thu hồi' }),
    );
    const dialog = await screen.findByRole('alertdialog');
    expect(
      await within(dialog).findByText('Không kiểm tra được số học viên đang học khoá này.'),
    ).toBeVisible();
    await userEvent.click(within(dialog).getByRole('button', { name: 'Thu hồi' }));
    expect(await screen.findByText('Khoá học đang bị khoá.')).toBeInTheDocument();
    expect(within(dialog).getByRole('button', { name: 'Thu hồi' })).toBeEnabled();
  });

  it('says so when nobody holds the course', async () => {
    server.use(
      http.get(`${API}/enrollments`, () => HttpResponse.json({ success: true, data: [] })),
    );
    renderPage();
    await userEvent.click(
      within(await rowOf('Điện tử cơ bản')).getByRole('button', { name: 'Thu hồi' }),
    );
    expect(
      await screen.findByText('Hiện chưa có học viên nào được cấp quyền học khoá này.'),
    ).toBeVisible();
  });
});

describe('delete dialog', () => {
  it('keeps the dialog open with the error, then deletes on the next try', async () => {
    let attempts = 0;
    server.use(
      http.delete(`${API}/courses/c1`, () => {
        attempts += 1;
        return attempts === 1 ? failure(500, '') : HttpResponse.json({ success: true, data: null });
      }),
    );
    renderPage();
    await userEvent.click(
      within(await rowOf('Vi mạch số')).getByRole('button', { name: 'Thao tác khác' }),
    );
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Xoá' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog).toHaveTextContent(
      'Khoá học "Vi mạch số" sẽ bị xoá. Chỉ khoá học ở trạng thái Nháp mới xoá được.',
    );
    const confirm = within(dialog).getByRole('button', { name: 'Xoá khoá học' });
    await userEvent.click(confirm);
    await waitFor(() => expect(attempts).toBe(1));
    await waitFor(() => expect(confirm).toBeEnabled());
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
    const before = listCalls;
    await userEvent.click(confirm);
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(attempts).toBe(2);
    await waitFor(() => expect(listCalls).toBeGreaterThan(before));
  });

  it('does not offer deletion of a published course', async () => {
    renderPage();
    await userEvent.click(
      within(await rowOf('Điện tử cơ bản')).getByRole('button', { name: 'Thao tác khác' }),
    );
    expect(await screen.findByRole('menuitem', { name: 'Xoá' })).toHaveAttribute(
      'aria-disabled',
      'true',
    );
  });
});

describe('create dialog', () => {
  it('shows a failure inside the form, keeps the input, then creates with a trimmed body', async () => {
    const bodies: unknown[] = [];
    server.use(
      http.post(`${API}/courses`, async ({ request }) => {
        bodies.push(await request.json());
        return bodies.length === 1
          ? failure(409, 'Tên khoá học đã tồn tại.')
          : HttpResponse.json({ success: true, data: course('c3', 'Mới', 'draft') });
      }),
    );
    renderPage();
    await userEvent.click(await screen.findByRole('button', { name: 'Tạo khoá học' }));
    const dialog = await screen.findByRole('dialog');
    const submit = within(dialog).getByRole('button', { name: 'Tạo khoá học' });
    expect(submit).toBeDisabled();
    await userEvent.type(within(dialog).getByLabelText(/Tên khoá học/), '  Mạch in  ');
    await userEvent.click(submit);
    expect(await within(dialog).findByText('Tên khoá học đã tồn tại.')).toBeVisible();
    expect(within(dialog).getByLabelText(/Tên khoá học/)).toHaveValue('  Mạch in  ');
    await userEvent.click(submit);
    expect(await screen.findByText('Đã tạo khoá học.')).toBeInTheDocument();
    expect(bodies[1]).toEqual({ name: 'Mạch in' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });
});
