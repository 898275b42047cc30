import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { toast, Toaster } from 'sonner';
import type {
  AnswerReviewRequest,
  ExamAttemptRequest,
  QuizAttemptRequest,
} from '../../core/contract/requests';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { attemptRequest, quizRequest, reviewRequest } from './fixtures';
import { RequestsPage } from './RequestsPage';

afterEach(() => {
  sessionStore.set(null);
  // Toasts outlive a test's screen; each test should meet only its own.
  toast.dismiss();
});

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function renderQueue() {
  sessionStore.set(session({ user: user({ org: org('x') }) }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={['/admin/requests']}>
          <Routes>
            <Route path="/admin/requests" element={<RequestsPage />} />
            <Route path="*" element={<Where />} />
          </Routes>
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

type Reply = { status: number; message: string } | null;

/** The three lists on the fake service; decisions change them unless a failure is queued. */
function requestService(lists: {
  quiz?: QuizAttemptRequest[];
  attempts?: ExamAttemptRequest[];
  reviews?: AnswerReviewRequest[];
}) {
  const quiz = [...(lists.quiz ?? [])];
  const attempts = [...(lists.attempts ?? [])];
  const reviews = [...(lists.reviews ?? [])];
  const bodies: { path: string; body: unknown }[] = [];
  const reads = { quiz: 0, attempts: 0, reviews: 0 };
  const failures: Reply[] = [];
  const fail = () => {
    const next = failures.shift();
    return next
      ? HttpResponse.json({ error: 'X', message: next.message }, { status: next.status })
      : null;
  };
  server.use(
    http.get(`${API}/quiz-attempt-requests`, () => {
      reads.quiz++;
      return HttpResponse.json({ data: quiz });
    }),
    http.get(`${API}/exam-attempt-requests`, () => {
      reads.attempts++;
      return HttpResponse.json({ data: attempts });
    }),
    http.get(`${API}/answer-review-requests`, () => {
      reads.reviews++;
      return HttpResponse.json({ data: reviews });
    }),
    http.patch(`${API}/quiz-attempt-requests/:id`, async ({ request, params }) => {
      const body = (await request.json()) as Partial<QuizAttemptRequest>;
      bodies.push({ path: `quiz/${String(params.id)}`, body });
      const failed = fail();
      if (failed) return failed;
      const row = quiz.find((r) => r.id === params.id)!;
      Object.assign(row, {
        status: body.resolution === 'denied' ? 'denied' : 'window_open',
        resolution: body.resolution,
        resolvedAt: '2026-03-02T09:00:00.000Z',
      });
      return HttpResponse.json({ data: row });
    }),
    ...(
      [
        ['exam-attempt-requests', attempts],
        ['answer-review-requests', reviews],
      ] as const
    ).map(([path, rows]) =>
      http.patch(`${API}/${path}/:id`, async ({ request, params }) => {
        const body = (await request.json()) as { status: string };
        bodies.push({ path: `${path}/${String(params.id)}`, body });
        const failed = fail();
        if (failed) return failed;
        const row = (rows as { id: string; status: string }[]).find((r) => r.id === params.id)!;
        row.status = body.status;
        return HttpResponse.json({ data: row });
      }),
    ),
  );
  return { bodies, reads, failures };
}

const rowOf = async (text: string) =>
  (await screen.findByText(text, { selector: 'td *' })).closest('tr') as HTMLElement;

describe('requests queue', () => {
  it('lists the three kinds in order, with their subtitles and actions', async () => {
    requestService({
      quiz: [
        quizRequest({ autoApproved: true, attemptNo: 3, trigger: 'gate_exhausted' }),
        quizRequest({
          id: 'q2',
          studentName: 'Đỗ Hải',
          status: 'window_open',
          resolution: 'extra_attempt',
          resolvedAt: '2026-03-02T09:00:00.000Z',
        }),
      ],
      attempts: [attemptRequest({ id: 'a2', testName: null, scheduleId: null })],
      reviews: [reviewRequest({ studentName: null })],
    });
    renderQueue();
    const table = await screen.findByRole('table', { name: 'Yêu cầu' });
    const body = within(table).getAllByRole('rowgroup')[1]!;
    await waitFor(() => expect(within(body).getAllByRole('row')).toHaveLength(4));
    const learners = within(body)
      .getAllByRole('row')
      .map((r) => within(r).getAllByRole('cell')[0]!.textContent);
    expect(learners).toEqual(['Nguyễn Văn An', 'Đỗ Hải', 'Trần Thị Bình', 'u-chi']);

    const waiting = await rowOf('Nguyễn Văn An');
    expect(waiting).toHaveTextContent(
      'Nhập môn Verilog · Cổng logic cơ bản · Lần 3 · tự động · hết lượt quiz mở khoá',
    );
    expect(within(waiting).getByRole('button', { name: 'Xử lý' })).toBeEnabled();
    const handled = await rowOf('Đỗ Hải');
    expect(within(handled).queryByRole('button')).toBeNull();
    expect(handled).toHaveTextContent('Đã cho thêm 1 lượt ·');

    // A request whose test and schedule are gone still takes a decision.
    const orphan = await rowOf('Trần Thị Bình');
    expect(orphan).toHaveTextContent('Bài thi đã xoá');
    expect(within(orphan).queryByRole('button', { name: 'Lịch thi' })).toBeNull();
    expect(within(orphan).getByRole('button', { name: 'Duyệt' })).toBeInTheDocument();
    const review = await rowOf('u-chi');
    expect(within(review).getByRole('button', { name: 'Xem lượt thi' })).toBeInTheDocument();
  });

  it('finds the same rows by a learner name with or without accents under one type', async () => {
    requestService({
      quiz: [quizRequest({ studentName: 'Trần Thị Bình' })],
      attempts: [attemptRequest(), attemptRequest({ id: 'a2', studentName: 'Phạm Nam' })],
      reviews: [reviewRequest()],
    });
    const ui = userEvent.setup();
    renderQueue();
    await rowOf('Phạm Nam');
    await ui.click(screen.getByRole('combobox', { name: 'Lọc theo loại' }));
    await ui.click(await screen.findByRole('option', { name: 'Thêm lượt' }));
    const search = screen.getByRole('searchbox', { name: 'Tìm yêu cầu' });
    const shown = () =>
      screen
        .getAllByRole('row')
        .slice(1)
        .map((r) => r.textContent);
    for (const text of ['tran thi binh', 'Trần Thị Bình']) {
      await ui.clear(search);
      await ui.type(search, text);
      await waitFor(() => expect(shown()).toHaveLength(1));
      expect(shown()[0]).toContain('Thêm lượt');
      expect(shown()[0]).toContain('Trần Thị Bình');
    }
    await ui.clear(search);
    await ui.type(search, 'khong ai');
    expect(await screen.findByText('Không có yêu cầu nào')).toBeInTheDocument();
  });

  it('approves an extra attempt and refreshes only that list', async () => {
    const { bodies, reads } = requestService({ attempts: [attemptRequest()] });
    const ui = userEvent.setup();
    renderQueue();
    const row = await rowOf('Trần Thị Bình');
    const before = { ...reads };
    await ui.click(within(row).getByRole('button', { name: 'Duyệt' }));
    expect(await screen.findByText('Đã duyệt và cấp thêm một lượt làm bài.')).toBeInTheDocument();
    expect(bodies).toEqual([{ path: 'exam-attempt-requests/a1', body: { status: 'approved' } }]);
    await waitFor(() => expect(within(row).queryByRole('button', { name: 'Duyệt' })).toBeNull());
    expect(row).toHaveTextContent('Đã duyệt');
    expect(reads).toEqual({ ...before, attempts: before.attempts + 1 });
  });

  it('keeps a review denial open when it fails, and closes it once it goes through', async () => {
    const { bodies, failures } = requestService({ reviews: [reviewRequest()] });
    failures.push({ status: 500, message: 'Database unavailable' });
    const ui = userEvent.setup();
    renderQueue();
    const row = await rowOf('Lê Văn Chí');
    await ui.click(within(row).getByRole('button', { name: 'Từ chối' }));
    const dialog = await screen.findByRole('alertdialog', { name: 'Từ chối yêu cầu xem lại?' });
    expect(dialog).toHaveTextContent('Học viên Lê Văn Chí sẽ không được mở lại lượt thi này.');
    await ui.click(within(dialog).getByRole('button', { name: 'Từ chối' }));
    expect(await screen.findByText('Database unavailable')).toBeInTheDocument();
    expect(dialog).toBeInTheDocument();
    await ui.click(within(dialog).getByRole('button', { name: 'Từ chối' }));
    expect(await screen.findByText('Đã từ chối yêu cầu.')).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(bodies.map((b) => b.body)).toEqual([{ status: 'denied' }, { status: 'denied' }]);
    await waitFor(() => expect(row).toHaveTextContent('Từ chối'));
  });

  it('tells a late second approver that someone else decided', async () => {
    const { failures } = requestService({ attempts: [attemptRequest()] });
    failures.push({ status: 409, message: 'Request already handled' });
    const ui = userEvent.setup();
    renderQueue();
    const row = await rowOf('Trần Thị Bình');
    await ui.click(within(row).getByRole('button', { name: 'Duyệt' }));
    expect(
      await screen.findByText('Yêu cầu này đã được xử lý bởi người khác.'),
    ).toBeInTheDocument();
  });

  it('opens the attempt of a review under its schedule', async () => {
    requestService({ reviews: [reviewRequest()] });
    server.use(
      http.get(`${API}/exam-attempts/at1/result`, () =>
        HttpResponse.json({
          data: {
            attempt: {
              id: 'at1',
              scheduleId: 's9',
              studentId: 'u-chi',
              status: 'graded',
              startedAt: '2026-03-02T08:00:00.000Z',
              submittedAt: '2026-03-02T08:30:00.000Z',
              scoreRaw: 6,
              scorePercent: 60,
              passed: true,
            },
            questions: [],
            tagScores: [],
          },
        }),
      ),
    );
    const ui = userEvent.setup();
    renderQueue();
    await ui.click(within(await rowOf('Lê Văn Chí')).getByRole('button', { name: 'Xem lượt thi' }));
    expect(await screen.findByTestId('where')).toHaveTextContent(
      '/admin/exam-schedules/s9/attempts/at1',
    );
  });

  it('shows one failure for the three lists and retries them all', async () => {
    const { reads } = requestService({ attempts: [attemptRequest()] });
    let broken = true;
    server.use(
      http.get(`${API}/answer-review-requests`, () => {
        reads.reviews++;
        return broken
          ? HttpResponse.json(
              { error: 'X', message: 'Missing organization context' },
              { status: 403 },
            )
          : HttpResponse.json({ data: [] });
      }),
    );
    const ui = userEvent.setup();
    renderQueue();
    expect(await screen.findByText('Thiếu ngữ cảnh tổ chức.')).toBeInTheDocument();
    broken = false;
    await ui.click(screen.getByRole('button', { name: 'Thử lại' }));
    await rowOf('Trần Thị Bình');
    expect(reads.quiz).toBeGreaterThanOrEqual(2);
    expect(reads.attempts).toBeGreaterThanOrEqual(2);
  });
});

describe('quiz request dialog', () => {
  const open = async (extra: Partial<QuizAttemptRequest> = {}) => {
    const service = requestService({ quiz: [quizRequest(extra)] });
    const ui = userEvent.setup();
    renderQueue();
    await ui.click(within(await rowOf('Nguyễn Văn An')).getByRole('button', { name: 'Xử lý' }));
    const dialog = await screen.findByRole('dialog', {
      name: 'Yêu cầu làm lại: Ôn tập cổng logic',
    });
    return { ...service, ui, dialog };
  };

  it('shows the facts and grants one more attempt', async () => {
    const { ui, dialog, bodies } = await open({
      trigger: 'gate_exhausted',
      nextLectureTitle: 'Kiểu dữ liệu',
      studentNote: 'Em xin thêm một lượt.',
    });
    expect(dialog).toHaveTextContent('Nguyễn Văn An · Nhập môn Verilog · Cổng logic cơ bản');
    expect(dialog).toHaveTextContent('Điểm các lần2.5, 0.0');
    expect(dialog).toHaveTextContent('Đang chặnKiểu dữ liệu');
    expect(dialog).toHaveTextContent('Hết lượt quiz mở khoá');
    expect(dialog).toHaveTextContent('“Em xin thêm một lượt.”');
    expect(within(dialog).getByRole('button', { name: 'Mở bài tiếp theo' })).toBeInTheDocument();
    await ui.click(within(dialog).getByRole('button', { name: 'Cho thêm 1 lượt' }));
    expect(await screen.findByText('Đã cho thêm 1 lượt')).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(bodies).toEqual([{ path: 'quiz/q1', body: { resolution: 'extra_attempt' } }]);
    const row = await rowOf('Nguyễn Văn An');
    await waitFor(() => expect(within(row).queryByRole('button', { name: 'Xử lý' })).toBeNull());
  });

  it('needs a reason that is more than spaces to refuse, and sends it trimmed', async () => {
    const { ui, dialog, bodies } = await open();
    expect(within(dialog).queryByRole('button', { name: 'Mở bài tiếp theo' })).toBeNull();
    await ui.click(within(dialog).getByRole('button', { name: 'Từ chối' }));
    const reason = within(dialog).getByRole('textbox', { name: 'Lý do (học viên sẽ thấy)' });
    const confirm = within(dialog).getByRole('button', { name: 'Xác nhận từ chối' });
    await ui.type(reason, '   ');
    expect(confirm).toBeDisabled();
    await ui.click(within(dialog).getByRole('button', { name: 'Quay lại' }));
    expect(within(dialog).getByRole('button', { name: 'Cho thêm 1 lượt' })).toBeInTheDocument();
    await ui.click(within(dialog).getByRole('button', { name: 'Từ chối' }));
    await ui.type(
      within(dialog).getByRole('textbox', { name: 'Lý do (học viên sẽ thấy)' }),
      '  Xem lại bài giảng. ',
    );
    await ui.click(within(dialog).getByRole('button', { name: 'Xác nhận từ chối' }));
    expect(await screen.findByText('Đã từ chối')).toBeInTheDocument();
    expect(bodies.map((b) => b.body)).toEqual([
      { resolution: 'denied', resolverNote: 'Xem lại bài giảng.' },
    ]);
  });

  it.each([
    {
      status: 409,
      message: 'Request already handled',
      shown: 'Yêu cầu này đã được xử lý bởi người khác.',
      stays: false,
    },
    { status: 500, message: 'Database unavailable', shown: 'Database unavailable', stays: true },
  ])(
    'a $status answer toasts "$shown"; the dialog stays open: $stays',
    async ({ status, message, shown, stays }) => {
      const { ui, dialog, failures, reads } = await open();
      failures.push({ status, message });
      const before = reads.quiz;
      await ui.click(within(dialog).getByRole('button', { name: 'Đánh dấu đạt' }));
      expect(await screen.findByText(shown)).toBeInTheDocument();
      await waitFor(() => expect(reads.quiz).toBe(before + 1));
      if (stays) expect(screen.getByRole('dialog')).toBeInTheDocument();
      else expect(screen.queryByRole('dialog')).toBeNull();
    },
  );
});
