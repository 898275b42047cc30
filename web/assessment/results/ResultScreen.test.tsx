import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { delay, http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { API, server } from '../../test/server';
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
