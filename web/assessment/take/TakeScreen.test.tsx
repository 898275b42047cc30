import { memo, type NamedExoticComponent, type ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { INVALID_ANSWER_MESSAGE } from '../../core/api';
import { installFakeBridge } from '../../test/fakeBridge';
import { API, server } from '../../test/server';
import { expectIsolated, expectWraps, LONG_WORD, RLO_NAME } from '../../test/userText';
import type { AttemptQuestion } from '../model';
import type * as PaletteCellModule from './PaletteCell';
import type * as QuestionCardModule from './QuestionCard';
import { TakeScreen } from './TakeScreen';

/** Renders of each palette cell (by question id) and of the question card, since the last reset. */
const renders = vi.hoisted(() => ({ cells: new Map<string, number>(), card: 0 }));

// The real cell and card, counted: the count shows what an answer makes React render again.
// The inner render runs as part of the counted one, so its own store subscriptions count too.
function counted<P extends object>(
  component: NamedExoticComponent<P>,
  count: (props: P) => void,
): NamedExoticComponent<P> {
  const inner = (component as unknown as { type: (props: P) => ReactNode }).type;
  return memo(function Counted(props: P) {
    count(props);
    return inner(props);
  });
}
vi.mock('./PaletteCell', async (importOriginal) => {
  const real = await importOriginal<typeof PaletteCellModule>();
  return {
    ...real,
    PaletteCell: counted(real.PaletteCell, ({ questionId }) =>
      renders.cells.set(questionId, (renders.cells.get(questionId) ?? 0) + 1),
    ),
  };
});
vi.mock('./QuestionCard', async (importOriginal) => {
  const real = await importOriginal<typeof QuestionCardModule>();
  return {
    ...real,
    QuestionCard: counted(real.QuestionCard, () => (renders.card += 1)),
  };
});

const essay = (over: Partial<AttemptQuestion> = {}): AttemptQuestion => ({
  questionId: 'q1',
  type: 'essay',
  content: 'Trình bày máy trạng thái Moore.',
  media: [],
  options: [],
  answerJson: null,
  ...over,
});

/**
 * The take screen of a running attempt of `scheduleId` (one entry per schedule id is kept
 * between renders, so each test takes its own), with the exam list behind it.
 */
function renderTake(
  scheduleId: string,
  {
    questions = [essay()],
    saveStatus = 200,
    attemptAnswer,
  }: { questions?: AttemptQuestion[]; saveStatus?: number; attemptAnswer?: () => Response } = {},
) {
  const saved: unknown[] = [];
  server.use(
    http.get(`${API}/exam-schedules/${scheduleId}`, () =>
      HttpResponse.json({
        data: {
          id: scheduleId,
          testName: 'Bài thi thử',
          startAt: null,
          endAt: null,
          durationMin: 45,
          attemptLimit: 1,
        },
      }),
    ),
    http.get(`${API}/exam-schedules/${scheduleId}/attempts/me`, () =>
      attemptAnswer
        ? attemptAnswer()
        : HttpResponse.json({
            data: {
              attempt: {
                id: `a-${scheduleId}`,
                scheduleId,
                studentId: 'u1',
                status: 'in_progress',
                startedAt: new Date().toISOString(),
                submittedAt: null,
                scoreRaw: null,
                scorePercent: null,
                passed: null,
              },
              questions,
            },
          }),
    ),
    http.put(`${API}/exam-attempts/a-${scheduleId}/answers`, async ({ request }) => {
      const body = (await request.json()) as { questionId: string };
      saved.push(body);
      return saveStatus === 200
        ? HttpResponse.json({ data: null })
        : HttpResponse.json(
            { statusCode: saveStatus, error: 'Service Unavailable', message: 'Unavailable' },
            { status: saveStatus },
          );
    }),
  );
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const router = createMemoryRouter(
    [
      { path: '/exams', element: <h1>Bài thi của tôi</h1> },
      { path: '/exams/:scheduleId/take', element: <TakeScreen /> },
    ],
    { initialEntries: ['/exams', `/exams/${scheduleId}/take`], initialIndex: 1 },
  );
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  return { saved, router };
}

describe('leaving the exam for the list', () => {
  it('saves the answer still being typed, then shows the list', async () => {
    const user = userEvent.setup();
    const { saved } = renderTake('leave-saved');
    await user.type(await screen.findByRole('textbox', { name: 'Câu trả lời của bạn' }), 'Moore');
    await user.click(screen.getByRole('button', { name: 'Về danh sách bài thi' }));
    expect(await screen.findByRole('heading', { name: 'Bài thi của tôi' })).toBeInTheDocument();
    expect(saved).toContainEqual({ questionId: 'q1', selectedKeys: [], answerText: 'Moore' });
  });

  it('asks before leaving answers the service refused, and stays when told to', async () => {
    const user = userEvent.setup();
    renderTake('leave-refused', { saveStatus: 503 });
    await user.type(await screen.findByRole('textbox', { name: 'Câu trả lời của bạn' }), 'Mealy');
    await user.click(screen.getByRole('button', { name: 'Về danh sách bài thi' }));
    const dialog = await screen.findByRole('alertdialog', { name: 'Rời khỏi bài thi?' });
    expect(screen.queryByRole('heading', { name: 'Bài thi của tôi' })).toBeNull();
    await user.click(within(dialog).getByRole('button', { name: 'Huỷ' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(screen.getByRole('textbox', { name: 'Câu trả lời của bạn' })).toHaveValue('Mealy');

    await user.click(screen.getByRole('button', { name: 'Về danh sách bài thi' }));
    const again = await screen.findByRole('alertdialog', { name: 'Rời khỏi bài thi?' });
    await user.click(within(again).getByRole('button', { name: 'Rời khỏi' }));
    expect(await screen.findByRole('heading', { name: 'Bài thi của tôi' })).toBeInTheDocument();
  });
});

describe('entering with an answer the page cannot use', () => {
  it.each([
    [
      'a proxy page',
      () => new HttpResponse('<html>Portal</html>', { headers: { 'Content-Type': 'text/html' } }),
    ],
    ['an empty body', () => new HttpResponse(null, { status: 200 })],
    [
      'questions of the wrong shape',
      () => HttpResponse.json({ data: { attempt: {}, questions: 3 } }),
    ],
  ])('%s shows the entry error in Vietnamese instead of a lasting skeleton', async (_n, answer) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    renderTake(`unusable-${_n.length}`, { attemptAnswer: answer });
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Không thể vào bài thi');
    expect(alert).toHaveTextContent(INVALID_ANSWER_MESSAGE);
    expect(screen.queryByRole('status', { name: 'Đang tải' })).toBeNull();
  });
});

describe('question pictures on the take screen', () => {
  it('load through the media scheme inside the shell', async () => {
    installFakeBridge();
    server.use(
      http.get(`${API}/media/m-img/file-url`, () =>
        HttpResponse.json({
          data: {
            url: 'https://media.lumora.localhost/questions/so-do-khoi.png',
            fileName: 'so-do-khoi.png',
            mimeType: 'image/png',
            sizeBytes: 2048,
            pages: null,
            expiresAt: '2030-01-01T00:00:00Z',
          },
        }),
      ),
    );
    renderTake('with-picture', {
      questions: [essay({ media: [{ mediaId: 'm-img', mediaType: 'image' }] })],
    });
    expect(await screen.findByRole('img', { name: 'Hình ảnh đính kèm' })).toHaveAttribute(
      'src',
      'media://localhost/questions/so-do-khoi.png',
    );
  });
});

describe('user text on the take screen', () => {
  it('wraps long question and option texts in the card and isolates their direction', async () => {
    renderTake('long-words', {
      questions: [
        {
          questionId: 'q1',
          type: 'single_choice',
          content: `${RLO_NAME} ${LONG_WORD}`,
          media: [],
          options: [
            { optionKey: 'A', content: LONG_WORD },
            { optionKey: 'B', content: 'reg' },
          ],
          answerJson: null,
        },
      ],
    });
    const content = await screen.findByText(`${RLO_NAME} ${LONG_WORD}`);
    expectWraps(content);
    expectIsolated(content, 'Câu 1 / 1');
    const option = screen.getByText(LONG_WORD);
    expectWraps(option);
    expectIsolated(option);
  });
});

describe('answering renders only what shows the answer', () => {
  const choice = (questionId: string, type: AttemptQuestion['type']): AttemptQuestion => ({
    questionId,
    type,
    content: `Câu hỏi ${questionId}`,
    media: [],
    options: [
      { optionKey: 'A', content: 'Phương án A' },
      { optionKey: 'B', content: 'Phương án B' },
      { optionKey: 'C', content: 'Phương án C' },
    ],
    answerJson: null,
  });
  const questions = [
    essay({ questionId: 'q1' }),
    choice('q2', 'single_choice'),
    choice('q3', 'multi_choice'),
    choice('q4', 'ordering'),
    ...Array.from({ length: 20 }, (_, i) => essay({ questionId: `e${i}` })),
  ];
  const reset = () => {
    renders.cells.clear();
    renders.card = 0;
  };
  beforeEach(reset);

  it('touches one palette cell, the legend and the card per answer, never the other cells', async () => {
    const user = userEvent.setup();
    renderTake('renders', { questions });
    const box = await screen.findByRole('textbox', { name: 'Câu trả lời của bạn' });
    const palette = screen.getByRole('complementary', { name: 'Danh sách câu hỏi' });

    reset();
    await user.type(box, 'Moore');
    expect(box).toHaveValue('Moore');
    // Five keystrokes: the card each time, its cell once (it became answered), no other cell.
    expect(Object.fromEntries(renders.cells)).toEqual({ q1: 1 });
    expect(renders.card).toBe(5);
    expect(within(palette).getByText('Đã trả lời (2)')).toBeInTheDocument();

    // Moving renders the card and the two cells whose "current" changed.
    reset();
    await user.click(within(palette).getByRole('button', { name: '2' }));
    expect(await screen.findByText('Câu hỏi q2')).toBeInTheDocument();
    expect(Object.fromEntries(renders.cells)).toEqual({ q1: 1, q2: 1 });

    reset();
    await user.click(screen.getByRole('radio', { name: 'Phương án B' }));
    expect(screen.getByRole('radio', { name: 'Phương án B' })).toHaveAttribute(
      'aria-checked',
      'true',
    );
    await user.click(screen.getByRole('button', { name: 'Đánh dấu xem lại' }));
    expect(within(palette).getByText('Đã trả lời (3)')).toBeInTheDocument();
    expect(within(palette).getByText('Xem lại (1)')).toBeInTheDocument();
    // Answered, then flagged: q2's cell twice, no other cell.
    expect(Object.fromEntries(renders.cells)).toEqual({ q2: 2 });
    expect(renders.card).toBe(2);

    // Leaving q2 shows it flagged.
    reset();
    await user.click(within(palette).getByRole('button', { name: '3' }));
    expect(await screen.findByText('Câu hỏi q3')).toBeInTheDocument();
    expect(within(palette).getByRole('button', { name: '2' })).toHaveClass('border-warning');
    expect(Object.fromEntries(renders.cells)).toEqual({ q2: 1, q3: 1 });
  });
});
