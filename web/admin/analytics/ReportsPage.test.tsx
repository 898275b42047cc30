import { afterEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { Toaster } from 'sonner';
import { NETWORK_ERROR_MESSAGE } from '../../core/api/ApiError';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { ReportsPage } from './ReportsPage';

afterEach(() => sessionStore.set(null));

function renderPage(permission: 'edit' | 'view' = 'edit') {
  sessionStore.set(session({ user: user({ org: org('o1', { permission }) }) }));
  sessionStore.setSpace({ mode: 'workspace', orgId: 'o1' });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter>
          <ReportsPage />
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

const TABLE = {
  columns: ['course_id', 'course_name', 'views', 'passRate'],
  rows: [
    { course_id: 'c1', course_name: 'Thiết kế số', views: 1234, passRate: null },
    { course_id: 'c2', course_name: 'Mạch tương tự', views: 0, passRate: 66.7 },
  ],
};

interface Config {
  id: string;
  name: string;
  scope: 'org' | 'course' | 'schedule';
  courseId: string | null;
  scheduleId: string | null;
  dimensions: string[];
  metrics: string[];
  filters: Record<string, string>;
  updatedAt: string;
}

const config = (extra: Partial<Config> = {}): Config => ({
  id: 'r1',
  name: 'Lượt xem theo khoá',
  scope: 'org',
  courseId: null,
  scheduleId: null,
  dimensions: ['course', 'day'],
  metrics: ['views', 'completions'],
  filters: {},
  updatedAt: '2026-03-01T02:05:00Z',
  ...extra,
});

/** The report routes on the fake service; keeps configurations and what the page sent. */
function reportService(options: { queryFails?: { status: number; message: string } } = {}) {
  const configs: Config[] = [config()];
  const sent: { path: string; body?: unknown; query?: Record<string, string> }[] = [];
  const record = async (request: Request) => {
    const url = new URL(request.url);
    const body = request.method === 'GET' ? undefined : await request.json().catch(() => undefined);
    sent.push({
      path: `${request.method} ${url.pathname.replace('/api/v1', '')}`,
      body,
      query: Object.fromEntries(url.searchParams),
    });
  };
  server.use(
    http.post(`${API}/reports/query`, async ({ request }) => {
      await record(request);
      if (options.queryFails) {
        const { status, message } = options.queryFails;
        // Status 0 stands for a connection that breaks without an answer.
        if (status === 0) return HttpResponse.error();
        return HttpResponse.json({ error: 'X', message }, { status });
      }
      return HttpResponse.json({ data: TABLE });
    }),
    http.get(`${API}/report-configs`, async ({ request }) => {
      await record(request);
      return HttpResponse.json({ data: configs });
    }),
    http.post(`${API}/report-configs`, async ({ request }) => {
      const body = (await request.clone().json()) as Config;
      await record(request);
      if (body.name === 'Trùng') {
        return HttpResponse.json({ error: 'X', message: 'Name taken' }, { status: 409 });
      }
      const saved = config({ ...body, id: `r${configs.length + 1}` });
      configs.push(saved);
      return HttpResponse.json({ data: saved }, { status: 201 });
    }),
    http.delete(`${API}/report-configs/:id`, async ({ request, params }) => {
      await record(request);
      configs.splice(
        configs.findIndex((c) => c.id === params.id),
        1,
      );
      return HttpResponse.json({ data: null });
    }),
    http.post(`${API}/report-configs/:id/run`, async ({ request }) => {
      await record(request);
      return HttpResponse.json({
        data: { columns: ['day', 'views'], rows: [{ day: '2026-03-01', views: 5 }] },
      });
    }),
    http.get(`${API}/report-configs/:id/export`, async ({ request }) => {
      await record(request);
      return new HttpResponse('day,views\r\n2026-03-01,5\r\n', {
        headers: { 'content-type': 'text/csv; charset=utf-8' },
      });
    }),
    http.get(`${API}/courses`, () =>
      HttpResponse.json({
        data: ['c1', 'c2'].map((id, i) => ({
          id,
          name: i === 0 ? 'Thiết kế số' : 'Mạch tương tự',
          description: null,
          status: 'published',
          thumbnailUrl: null,
          createdAt: '2026-01-01T00:00:00Z',
          updatedAt: '2026-01-01T00:00:00Z',
        })),
      }),
    ),
  );
  return { configs, sent };
}

const results = () => screen.getByText('Kết quả').closest('[class*="rounded-xl"]') as HTMLElement;
const savedCard = () =>
  screen.getByText('Cấu hình đã lưu').closest('[class*="rounded-xl"]') as HTMLElement;

describe('report builder', () => {
  it('runs the default report and lays out the answer without identifier columns', async () => {
    const { sent } = reportService();
    renderPage();
    expect(within(results()).getByText('Chưa có kết quả')).toBeInTheDocument();
    const ui = userEvent.setup();
    await ui.click(screen.getByRole('button', { name: 'Chạy báo cáo' }));
    await within(results()).findByText('Thiết kế số');
    expect(sent.find((s) => s.path === 'POST /reports/query')?.body).toEqual({
      dimensions: ['day'],
      metrics: ['views'],
      filters: {},
    });
    const headers = within(results())
      .getAllByRole('columnheader')
      .map((h) => h.textContent);
    expect(headers).toEqual(['Khoá học', 'Lượt xem', 'Tỉ lệ đạt (%)']);
    const first = within(results()).getByText('Thiết kế số').closest('tr')!;
    expect(within(first).getByText('1.234')).toBeInTheDocument();
    expect(within(first).getByText('—')).toBeInTheDocument();
    expect(within(results()).getByText('66,7')).toBeInTheDocument();
    expect(within(results()).queryByText('c1')).toBeNull();
  });

  it('resets to the family defaults, checks the form and sends only the dates that were set', async () => {
    const { sent } = reportService();
    renderPage();
    const ui = userEvent.setup();
    await ui.click(screen.getByRole('radio', { name: 'Làm bài / đạt' }));
    expect(screen.getByRole('checkbox', { name: 'Lượt làm' })).toBeChecked();
    await ui.click(screen.getByRole('checkbox', { name: 'Lượt đạt' }));
    await ui.click(screen.getByRole('checkbox', { name: 'Ngày' }));
    await ui.click(screen.getByRole('button', { name: 'Chạy báo cáo' }));
    expect(screen.getByText('Chọn ít nhất một chiều')).toBeInTheDocument();
    expect(sent.some((s) => s.path === 'POST /reports/query')).toBe(false);

    // Switching the family again drops "Lượt đạt" even though it was checked.
    await ui.click(screen.getByRole('radio', { name: 'Lượt xem / hoàn thành' }));
    await ui.click(screen.getByRole('radio', { name: 'Làm bài / đạt' }));
    expect(screen.getByRole('checkbox', { name: 'Lượt đạt' })).not.toBeChecked();
    expect(screen.getByRole('checkbox', { name: 'Ngày' })).toBeChecked();

    fireEvent.change(screen.getAllByLabelText('Từ ngày')[0]!, { target: { value: '2026-02-01' } });
    await ui.click(screen.getByRole('checkbox', { name: 'Thẻ' }));
    await ui.click(screen.getByRole('button', { name: 'Chạy báo cáo' }));
    await waitFor(() =>
      expect(sent.find((s) => s.path === 'POST /reports/query')?.body).toEqual({
        dimensions: ['day', 'tag'],
        metrics: ['attempts'],
        filters: { from: '2026-02-01' },
      }),
    );
  });

  it.each([
    {
      status: 400,
      message: 'courseId is required when scope is course',
      shown: 'Chọn khoá học cho phạm vi khoá học.',
    },
    { status: 0, message: '', shown: NETWORK_ERROR_MESSAGE },
  ])('shows a failed run as "$shown" with a retry', async ({ status, message, shown }) => {
    const { sent } = reportService({ queryFails: { status, message } });
    renderPage();
    const ui = userEvent.setup();
    await ui.click(screen.getByRole('button', { name: 'Chạy báo cáo' }));
    expect(await within(results()).findByText(shown)).toBeInTheDocument();
    await ui.click(within(results()).getByRole('button', { name: 'Thử lại' }));
    await waitFor(() =>
      expect(sent.filter((s) => s.path === 'POST /reports/query')).toHaveLength(2),
    );
  });

  it('picks the first course for the course scope and scopes the query and the saved list to it', async () => {
    const { sent } = reportService();
    renderPage();
    const ui = userEvent.setup();
    await ui.click(screen.getByRole('combobox', { name: 'Phạm vi báo cáo' }));
    await ui.click(await screen.findByRole('option', { name: 'Khoá học' }));
    await waitFor(() =>
      expect(screen.getByRole('combobox', { name: 'Chọn khoá học' })).toHaveTextContent(
        'Thiết kế số',
      ),
    );
    await ui.click(screen.getByRole('button', { name: 'Chạy báo cáo' }));
    await waitFor(() =>
      expect(sent.find((s) => s.path === 'POST /reports/query')?.body).toMatchObject({
        filters: { courseId: 'c1' },
      }),
    );
    expect(sent.filter((s) => s.path === 'GET /report-configs').at(-1)?.query).toEqual({
      scope: 'course',
      courseId: 'c1',
    });
    // Back to the organization: the course is forgotten.
    await ui.click(screen.getByRole('combobox', { name: 'Phạm vi báo cáo' }));
    await ui.click(await screen.findByRole('option', { name: 'Toàn tổ chức' }));
    expect(screen.queryByRole('combobox', { name: 'Chọn khoá học' })).toBeNull();
  });
});

describe('saved configurations', () => {
  it('lists, runs with the saved dates unless the form sets them, and exports a CSV file', async () => {
    const { sent } = reportService();
    const blobs: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => {
      blobs.push(blob);
      return 'blob:report';
    });
    URL.revokeObjectURL = vi.fn();
    const downloads: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      downloads.push(this.download);
    });
    renderPage();
    const row = (await within(savedCard()).findByText('Lượt xem theo khoá')).closest('tr')!;
    expect(within(row).getByText('Toàn tổ chức')).toBeInTheDocument();
    expect(within(row).getByText('Khoá học, Ngày')).toBeInTheDocument();
    expect(within(row).getByText('Lượt xem, Lượt hoàn thành')).toBeInTheDocument();

    const ui = userEvent.setup();
    await ui.click(within(row).getByRole('button', { name: 'Chạy Lượt xem theo khoá' }));
    expect(await within(results()).findByText('2026-03-01')).toBeInTheDocument();
    expect(sent.find((s) => s.path === 'POST /report-configs/r1/run')?.body).toEqual({});

    fireEvent.change(screen.getAllByLabelText('Đến ngày')[0]!, { target: { value: '2026-02-28' } });
    await ui.click(within(row).getByRole('button', { name: 'Chạy Lượt xem theo khoá' }));
    await waitFor(() =>
      expect(sent.filter((s) => s.path === 'POST /report-configs/r1/run').at(-1)?.body).toEqual({
        to: '2026-02-28',
      }),
    );

    await ui.click(within(row).getByRole('button', { name: 'CSV Lượt xem theo khoá' }));
    await waitFor(() => expect(downloads).toEqual(['Lượt xem theo khoá.csv']));
    expect(sent.find((s) => s.path === 'GET /report-configs/r1/export')?.query).toEqual({
      to: '2026-02-28',
    });
    expect(blobs[0]!.type).toBe('text/csv;charset=utf-8');
    const bytes = new Uint8Array(await blobs[0]!.arrayBuffer());
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  });

  it('lets a member who may only read run and export, but neither save nor delete', async () => {
    reportService();
    renderPage('view');
    const row = (await within(savedCard()).findByText('Lượt xem theo khoá')).closest('tr')!;
    expect(within(row).getByRole('button', { name: 'Chạy Lượt xem theo khoá' })).toBeEnabled();
    expect(within(row).getByRole('button', { name: 'CSV Lượt xem theo khoá' })).toBeEnabled();
    expect(within(row).queryByRole('button', { name: 'Xoá Lượt xem theo khoá' })).toBeNull();
    expect(within(savedCard()).queryByRole('button', { name: 'Lưu cấu hình' })).toBeNull();
  });

  it('deletes after confirmation and refreshes the list', async () => {
    const { sent } = reportService();
    renderPage();
    const row = (await within(savedCard()).findByText('Lượt xem theo khoá')).closest('tr')!;
    const ui = userEvent.setup();
    await ui.click(within(row).getByRole('button', { name: 'Xoá Lượt xem theo khoá' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog).toHaveTextContent('Xoá cấu hình báo cáo?');
    expect(dialog).toHaveTextContent('Cấu hình "Lượt xem theo khoá" sẽ bị xoá.');
    await ui.click(within(dialog).getByRole('button', { name: 'Xoá cấu hình' }));
    expect(await screen.findByText('Đã xoá cấu hình báo cáo.')).toBeInTheDocument();
    expect(sent.some((s) => s.path === 'DELETE /report-configs/r1')).toBe(true);
    expect(await within(savedCard()).findByText('Chưa có cấu hình nào')).toBeInTheDocument();
  });

  it('saves the current choices under a checked name, and keeps the dialog on failure', async () => {
    const { sent } = reportService();
    renderPage();
    await within(savedCard()).findByText('Lượt xem theo khoá');
    const ui = userEvent.setup();
    fireEvent.change(screen.getAllByLabelText('Từ ngày')[0]!, { target: { value: '2026-02-01' } });
    await ui.click(within(savedCard()).getByRole('button', { name: 'Lưu cấu hình' }));
    let dialog = await screen.findByRole('dialog');
    const name = within(dialog).getByRole('textbox', { name: /Tên báo cáo/ });
    await ui.click(within(dialog).getByRole('button', { name: 'Lưu cấu hình' }));
    expect(within(dialog).getByText('Nhập tên báo cáo')).toBeInTheDocument();

    await ui.type(name, 'Trùng');
    await ui.click(within(dialog).getByRole('button', { name: 'Lưu cấu hình' }));
    expect(await within(dialog).findByText('Name taken')).toBeInTheDocument();

    await ui.clear(name);
    await ui.type(name, '  Tháng hai  ');
    await ui.click(within(dialog).getByRole('button', { name: 'Lưu cấu hình' }));
    expect(await screen.findByText('Đã lưu cấu hình báo cáo.')).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(sent.filter((s) => s.path === 'POST /report-configs').at(-1)?.body).toEqual({
      name: 'Tháng hai',
      scope: 'org',
      courseId: null,
      scheduleId: null,
      dimensions: ['day'],
      metrics: ['views'],
      filters: { from: '2026-02-01' },
    });
    expect(await within(savedCard()).findByText('Tháng hai')).toBeInTheDocument();

    // Opened again, the name starts empty.
    await ui.click(within(savedCard()).getByRole('button', { name: 'Lưu cấu hình' }));
    dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByRole('textbox', { name: /Tên báo cáo/ })).toHaveValue('');
  });
});
