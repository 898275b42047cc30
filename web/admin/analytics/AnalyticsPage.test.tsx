import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { AnalyticsPage } from './AnalyticsPage';

const savedTz = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Asia/Ho_Chi_Minh';
});
afterAll(() => {
  process.env.TZ = savedTz;
});
afterEach(() => sessionStore.set(null));

const SUMMARY = {
  courses: 12,
  chapters: 48,
  lectures: 1234,
  videos: 300,
  pdfFiles: 80,
  questions: 2500,
  inCourseExams: 9,
  centralizedExams: 4,
  teachers: 7,
  students: 1234567,
};

function renderPage(space: 'platform' | 'workspace') {
  sessionStore.set(session({ user: user({ org: space === 'workspace' ? org('o1') : null }) }));
  sessionStore.setSpace(
    space === 'platform' ? { mode: 'platform' } : { mode: 'workspace', orgId: 'o1' },
  );
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter>
          <AnalyticsPage />
        </MemoryRouter>
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

/** The statistics routes on the fake service; records every series request's query. */
function statsService(options: { summaryFails?: boolean; quizzes?: unknown[] } = {}) {
  const seriesQueries: Record<string, string>[] = [];
  const quizQueries: Record<string, string>[] = [];
  server.use(
    http.get(`${API}/analytics/summary`, () =>
      options.summaryFails
        ? HttpResponse.json({ error: 'InternalServerError', message: 'boom' }, { status: 500 })
        : HttpResponse.json({ data: SUMMARY }),
    ),
    http.get(`${API}/analytics/series`, ({ request }) => {
      const query = Object.fromEntries(new URL(request.url).searchParams);
      seriesQueries.push(query);
      const items = Array.from({ length: 30 }, (_, i) => ({
        bucket: new Date(Date.UTC(2026, 1, 1 + i, 17)).toISOString(),
        count: i === 4 ? 1500 : i % 7,
      }));
      return HttpResponse.json({
        data: {
          total: items.reduce((s, i) => s + i.count, 0),
          granularity: query.granularity,
          items,
        },
      });
    }),
    http.get(`${API}/analytics/quizzes`, ({ request }) => {
      quizQueries.push(Object.fromEntries(new URL(request.url).searchParams));
      const items = options.quizzes ?? [
        { id: 'l1', title: 'Cổng logic', attempts: 4, completions: 3 },
        { id: 'l2', title: 'Flip-flop', attempts: 0, completions: 0 },
      ];
      return HttpResponse.json({ data: { totalAttempts: 1004, totalCompletions: 3, items } });
    }),
    http.get(`${API}/analytics/exams`, () =>
      HttpResponse.json({ error: 'InternalServerError', message: 'boom' }, { status: 500 }),
    ),
  );
  return { seriesQueries, quizQueries };
}

const card = (title: string) => screen.getByRole('region', { name: title });

describe('statistics in an organization', () => {
  it('shows the counters, the series, the quiz table and a failing exam card on its own', async () => {
    const { seriesQueries } = statsService();
    renderPage('workspace');
    expect(
      screen.getByText('Số liệu nội dung, học viên và lượt làm bài của tổ chức bạn đang làm việc.'),
    ).toBeInTheDocument();
    const students = await screen.findByText('1.234.567');
    expect(students.previousSibling).toHaveTextContent('Học viên');
    expect(screen.getByText('1.234')).toBeInTheDocument();

    // Series: the first organization metric, 30 days by day; the tallest bar is full height.
    await screen.findByText(/lượt trong khoảng đã chọn\./);
    expect(seriesQueries[0]).toMatchObject({ metric: 'appOpened', granularity: 'day' });
    const bars = within(screen.getByRole('list', { name: 'Biểu đồ theo thời gian' })).getAllByRole(
      'listitem',
    );
    expect(bars).toHaveLength(30);
    const height = (bar: HTMLElement) =>
      (bar.querySelector('[data-bar]') as HTMLElement).style.height;
    expect(height(bars[4]!)).toBe('100%');
    expect(height(bars[1]!)).toBe('2%'); // 1 of 1500 keeps a visible floor
    expect(height(bars[0]!)).toBe('0%');
    expect(bars[4]).toHaveAccessibleName('06/02: 1.500');

    const quiz = card('Quiz trong bài học');
    expect(await within(quiz).findByText('1.004 lượt làm · 3 hoàn thành.')).toBeInTheDocument();
    const row = (name: string) => within(quiz).getByText(name).closest('tr') as HTMLElement;
    expect(within(row('Cổng logic')).getByText('75%')).toBeInTheDocument();
    expect(within(row('Flip-flop')).getByText('—')).toBeInTheDocument();

    const exams = card('Bài thi tập trung');
    expect(
      await within(exams).findByText('Không tải được lượt thi tập trung.'),
    ).toBeInTheDocument();
    expect(within(exams).getByRole('button', { name: 'Thử lại' })).toBeInTheDocument();
  });

  it('asks once per range choice, and again only when the range or grouping changes', async () => {
    const { seriesQueries, quizQueries } = statsService();
    renderPage('workspace');
    await screen.findByText(/lượt trong khoảng đã chọn\./);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(seriesQueries).toHaveLength(1);

    const ui = userEvent.setup();
    await ui.click(screen.getByRole('combobox', { name: 'Khoảng thời gian' }));
    await ui.click(await screen.findByRole('option', { name: '90 ngày' }));
    await waitFor(() => expect(seriesQueries).toHaveLength(2));
    const weekly = seriesQueries[1]!;
    expect(weekly.granularity).toBe('week');
    expect(Date.parse(weekly.to!) - Date.parse(weekly.from!)).toBe(90 * 86_400_000);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(seriesQueries).toHaveLength(2);

    await ui.click(screen.getByRole('tab', { name: 'Theo khóa học' }));
    await waitFor(() => expect(quizQueries.at(-1)).toMatchObject({ groupBy: 'course' }));
    expect(
      within(card('Quiz trong bài học')).getByRole('columnheader', { name: 'Khoá học' }),
    ).toBeInTheDocument();
  });

  it('pages the quiz table by 20 and returns to the first page when the grouping changes', async () => {
    const quizzes = Array.from({ length: 25 }, (_, i) => ({
      id: `l${i}`,
      title: `Bài ${String(i + 1).padStart(2, '0')}`,
      attempts: 2,
      completions: 1,
    }));
    statsService({ quizzes });
    renderPage('workspace');
    const quiz = () => card('Quiz trong bài học');
    await within(quiz()).findByText('Bài 01');
    expect(within(quiz()).getByText('Trang 1 / 2 · 25 bài')).toBeInTheDocument();
    const ui = userEvent.setup();
    await ui.click(within(quiz()).getByRole('button', { name: 'Sau' }));
    expect(await within(quiz()).findByText('Bài 21')).toBeInTheDocument();
    await ui.click(screen.getByRole('tab', { name: 'Theo chương' }));
    expect(await within(quiz()).findByText('Trang 1 / 2 · 25 bài')).toBeInTheDocument();
  });

  it('offers custom dates with their checks, and keeps working when the counters fail', async () => {
    const { seriesQueries } = statsService({ summaryFails: true });
    renderPage('workspace');
    expect(await screen.findByText('Không tải được số liệu tổng quan.')).toBeInTheDocument();
    const ui = userEvent.setup();
    await ui.click(screen.getByRole('combobox', { name: 'Khoảng thời gian' }));
    await ui.click(await screen.findByRole('option', { name: 'Tùy chọn' }));
    const from = screen.getByLabelText('Từ ngày') as HTMLInputElement;
    const to = screen.getByLabelText('Đến ngày') as HTMLInputElement;
    expect(from.value).not.toBe('');
    expect(to.value).not.toBe('');
    await waitFor(() => expect(seriesQueries.length).toBeGreaterThan(1));
    // A start after the end marks both boxes and shows the start's message.
    fireEvent.change(from, { target: { value: '2099-01-01' } });
    expect(
      screen.getByText('Ngày bắt đầu phải trước hoặc bằng ngày kết thúc.'),
    ).toBeInTheDocument();
    expect(from).toHaveAttribute('aria-invalid', 'true');
    expect(to).toHaveAttribute('aria-invalid', 'true');
  });
});

describe('statistics of the platform', () => {
  it('counts the platform, preselects new accounts and leaves out the attempt tables', async () => {
    const { seriesQueries } = statsService();
    renderPage('platform');
    expect(screen.getByText('Số liệu tổng hợp trên toàn nền tảng.')).toBeInTheDocument();
    await screen.findByText(/lượt trong khoảng đã chọn\./);
    expect(seriesQueries[0]).toMatchObject({ metric: 'registrations' });
    expect(screen.getByRole('combobox', { name: 'Chỉ số' })).toHaveTextContent(
      'Đăng ký tài khoản mới',
    );
    expect(screen.queryByText('Quiz trong bài học')).toBeNull();
    expect(screen.queryByText('Bài thi tập trung')).toBeNull();
  });
});
