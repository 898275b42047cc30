import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { API, server } from '../../test/server';
import { expectIsolated, expectWraps, LONG_WORD, RLO_NAME } from '../../test/userText';
import { QuizAccessPanel } from './QuizAccessPanel';
import type { QuizAccess } from './quizAccess';

const access = (over: Partial<QuizAccess>): QuizAccess => ({
  quizTitle: 'Ôn tập',
  lectureId: 'l1',
  status: 'expired',
  reason: null,
  scheduleId: 's1',
  windowEnd: null,
  cooldownUntil: null,
  durationMin: 10,
  studentNote: null,
  resolverNote: null,
  resolution: null,
  canRequest: true,
  attemptNo: 1,
  autoApproveLimit: 3,
  ...over,
});

function renderPanel(data: QuizAccess) {
  server.use(http.get(`${API}/me/lectures/l1/quiz-access`, () => HttpResponse.json({ data })));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        <QuizAccessPanel lectureId="l1" />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

describe('quiz access panel badges', () => {
  it.each([
    ['Đang chờ giảng viên duyệt', { reason: 'awaiting_owner' }, 'info'],
    [
      'Đang trong thời gian làm bài',
      {
        status: 'window_open',
        reason: 'window_open',
        windowEnd: new Date(Date.now() + 3_600_000).toISOString(),
      },
      'success',
    ],
  ] as const)('"%s" takes its tone', async (label, over, tone) => {
    renderPanel(access(over));
    expect(await screen.findByText(label)).toHaveAttribute('data-tone', tone);
  });
});

describe('quiz access panel notes', () => {
  it('wraps a long note inside the panel and keeps its direction from the quotes around it', async () => {
    renderPanel(access({ reason: 'awaiting_owner', studentNote: `${RLO_NAME} ${LONG_WORD}` }));
    const note = await screen.findByText(`${RLO_NAME} ${LONG_WORD}`);
    expectWraps(note);
    expectIsolated(note, '”');
  });

  it('does the same for the teacher note of a refusal', async () => {
    renderPanel(access({ status: 'denied', resolverNote: `${RLO_NAME} ${LONG_WORD}` }));
    const note = await screen.findByText(`${RLO_NAME} ${LONG_WORD}`);
    expectWraps(note);
    expectIsolated(note, 'Bạn có thể gửi lại yêu cầu mới.');
  });
});
