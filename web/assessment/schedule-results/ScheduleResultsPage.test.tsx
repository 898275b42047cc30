import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { ScheduleResultsPage } from './ScheduleResultsPage';

afterEach(() => sessionStore.set(null));

const attempt = (id: string, status: string, name: string | null, score: number | null) => ({
  id,
  scheduleId: 'sc-1',
  studentId: `sv-${id}`,
  studentName: name,
  studentEmail: null,
  status,
  startedAt: '2026-03-01T01:00:00.000Z',
  submittedAt: status === 'in_progress' ? null : '2026-03-01T01:40:00.000Z',
  scoreRaw: score,
  scorePercent: score === null ? null : score * 10,
  passed: score === null ? null : score >= 5,
});

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function serve() {
  const queries: unknown[] = [];
  server.use(
    http.get(`${API}/exam-schedules/sc-1`, () =>
      HttpResponse.json({
        data: {
          id: 'sc-1',
          testName: 'Tự luận: máy trạng thái',
          startAt: null,
          endAt: null,
          durationMin: null,
          attemptLimit: 3,
        },
      }),
    ),
    http.get(`${API}/exam-schedules/sc-1/results`, () =>
      HttpResponse.json({
        data: {
          attempts: [
            attempt('a1', 'graded', 'Nguyễn Văn An', 8),
            attempt('a2', 'submitted', null, null),
          ],
          summary: { attempts: 2, submitted: 2, averageScore: 8, passCount: 1 },
          tagSummary: [
            { tagId: 't1', tagName: 'Verilog', correctCount: 3, totalCount: 4, scorePercent: 75 },
            { tagId: 't2', tagName: 'FPGA', correctCount: 0, totalCount: 0, scorePercent: null },
          ],
        },
      }),
    ),
    http.get(`${API}/report-configs`, () => HttpResponse.json({ data: [] })),
    http.post(`${API}/reports/query`, async ({ request }) => {
      queries.push(await request.json());
      return HttpResponse.json({
        data: {
          columns: ['tag_id', 'tag_name', 'attempts'],
          rows: [{ tag_id: 't1', tag_name: 'Verilog', attempts: 1200 }],
        },
      });
    }),
  );
  return queries;
}

function open() {
  sessionStore.set(session({ user: user({ org: org('x') }) }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={['/admin/exam-schedules/sc-1/results']}>
          <Routes>
            <Route path="/admin/exam-schedules/:id/results" element={<ScheduleResultsPage />} />
            <Route path="*" element={<Where />} />
          </Routes>
        </MemoryRouter>
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

describe('results of a schedule', { timeout: 20_000 }, () => {
  it('shows the figures, filters attempts by status and opens one', async () => {
    serve();
    open();
    expect(
      await screen.findByRole('heading', { name: 'Kết quả · Tự luận: máy trạng thái' }),
    ).toBeInTheDocument();
    expect(screen.getByText('Điểm trung bình').nextSibling).toHaveTextContent('8.0');
    expect(screen.getByText('8.0/10')).toBeInTheDocument();
    // A learner the service could not name shows by id.
    expect(screen.getByText('sv-a2')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('combobox', { name: 'Lọc theo trạng thái' }));
    await userEvent.click(await screen.findByRole('option', { name: 'Đã nộp' }));
    expect(screen.queryByText('Nguyễn Văn An')).not.toBeInTheDocument();

    await userEvent.click(screen.getByText('sv-a2'));
    expect(screen.getByTestId('where')).toHaveTextContent('/admin/exam-schedules/sc-1/attempts/a2');
  });

  it('lists the tags with their rate, a dash where none is known', async () => {
    serve();
    open();
    await userEvent.click(await screen.findByRole('tab', { name: 'Theo thẻ' }));
    const verilog = screen.getByText('Verilog').closest('tr')!;
    expect(within(verilog).getByText('3 / 4')).toBeInTheDocument();
    expect(within(verilog).getByRole('progressbar')).toHaveAttribute('aria-valuenow', '75');
    expect(within(screen.getByText('FPGA').closest('tr')!).getByText('—')).toBeInTheDocument();
  });

  it('runs the report fixed to attempts and passes within this schedule', async () => {
    const queries = serve();
    open();
    await userEvent.click(await screen.findByRole('tab', { name: 'Báo cáo động' }));
    expect(screen.queryByText('Loại báo cáo')).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Chạy báo cáo' }));
    expect(await screen.findByText('1.200')).toBeInTheDocument();
    expect(queries).toEqual([
      { dimensions: ['tag'], metrics: ['attempts', 'passRate'], filters: { scheduleId: 'sc-1' } },
    ]);
  });
});
