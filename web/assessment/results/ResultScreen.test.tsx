import { describe, expect, it } from 'vitest';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { delay, http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { installFakeBridge } from '../../test/fakeBridge';
import { API, server } from '../../test/server';
import { expectIsolated, expectWraps, LONG_WORD, RLO_NAME } from '../../test/userText';
import type { ReviewedQuestion } from '../model';
import type { AttemptResult } from '../schedules';
import { ResultScreen } from './ResultScreen';

const question = (over: Partial<ReviewedQuestion> = {}): ReviewedQuestion => ({
  questionId: 'q1',
  type: 'single_choice',
  content: 'Kiểu dữ liệu nào dùng với assign?',
  media: [],
  options: [
    { optionKey: 'A', content: 'wire' },
    { optionKey: 'B', content: 'reg' },
  ],
  answerJson: { selectedKeys: ['A'] },
  isCorrect: true,
  score: 10,
  ...over,
});

const resultOf = (questions: ReviewedQuestion[] = [question()]): AttemptResult => ({
  attempt: {
    id: 'a1',
    scheduleId: 's1',
    studentId: 'u1',
    status: 'graded',
    startedAt: '2026-03-01T08:00:00Z',
    submittedAt: '2026-03-01T08:12:30Z',
    scoreRaw: 10,
    scorePercent: 100,
    passed: true,
  },
  questions,
  tagScores: [],
});

/** The result page with its reads answered; `quizAccess` answers after `quizDelayMs`. */
function renderResult({
  result = resultOf(),
  quizAccess = null,
  quizDelayMs = 0,
}: { result?: AttemptResult; quizAccess?: unknown; quizDelayMs?: number } = {}) {
  server.use(
    http.get(`${API}/exam-attempts/a1/result`, () => HttpResponse.json({ data: result })),
    http.get(`${API}/exam-attempts/a1/related-content`, () =>
      HttpResponse.json({ data: { tagGroups: [] } }),
    ),
    http.get(`${API}/me/quiz-access`, async () => {
      await delay(quizDelayMs);
      return HttpResponse.json({ data: quizAccess });
    }),
  );
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const router = createMemoryRouter(
    [{ path: '/exams/attempts/:attemptId/result', element: <ResultScreen /> }],
    { initialEntries: ['/exams/attempts/a1/result'] },
  );
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
}

describe('result page requests', () => {
  it('offers the extra-attempt request only once the quiz-access read says there is no quiz', async () => {
    renderResult({ quizDelayMs: 300 });
    await screen.findByText('Chi tiết từng câu');
    expect(screen.getByRole('button', { name: 'Yêu cầu xem đáp án chi tiết' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Yêu cầu làm lại bài tập' })).toBeNull();
    expect(
      await screen.findByRole('button', { name: 'Yêu cầu làm lại bài tập' }),
    ).toBeInTheDocument();
  });
});

describe('result page attachments', () => {
  it('are chips that fetch and open their viewer on demand, through the media scheme', async () => {
    installFakeBridge();
    const asked: string[] = [];
    server.use(
      http.get(`${API}/media/:mediaId/file-url`, ({ params }) => {
        asked.push(String(params.mediaId));
        return HttpResponse.json({
          data: {
            url: 'https://media.lumora.localhost/questions/so-do-khoi.png',
            fileName: 'so-do-khoi.png',
            mimeType: 'image/png',
            sizeBytes: 2048,
            pages: null,
            expiresAt: '2030-01-01T00:00:00Z',
          },
        });
      }),
    );
    renderResult({
      result: resultOf([
        question({
          media: [
            { mediaId: 'm-img', mediaType: 'image' },
            { mediaId: 'm-video', mediaType: 'video' },
            { mediaId: 'm-doc', mediaType: 'document' },
          ],
        }),
      ]),
    });
    const chips = await screen.findByRole('list', { name: 'Tệp đính kèm' });
    expect(
      within(chips)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['Hình ảnh 1', 'Video 2', 'Tài liệu (PDF) 3']);
    expect(screen.queryByRole('img')).toBeNull();
    expect(asked).toEqual([]);

    await userEvent.click(within(chips).getByRole('button', { name: 'Hình ảnh 1' }));
    const dialog = await screen.findByRole('dialog', { name: 'Hình ảnh 1' });
    const picture = await within(dialog).findByRole('img', { name: 'Hình ảnh 1' });
    expect(picture).toHaveAttribute('src', 'media://localhost/questions/so-do-khoi.png');
    expect(asked).toEqual(['m-img']);
  });
});

describe('user text on the result page', () => {
  it('wraps a long essay answer and question inside their cards, and isolates their direction', async () => {
    renderResult({
      result: resultOf([
        question({
          type: 'essay',
          content: LONG_WORD,
          options: [],
          answerJson: { selectedKeys: [], answerText: `${RLO_NAME} ${LONG_WORD}` },
          isCorrect: null,
          score: null,
        }),
      ]),
    });
    const [content] = await screen.findAllByText(LONG_WORD);
    expectWraps(content!);
    expectIsolated(content!);
    const answer = screen.getByText(`${RLO_NAME} ${LONG_WORD}`);
    expectWraps(answer);
    expectIsolated(answer, 'Trả lời của bạn');
  });
});
