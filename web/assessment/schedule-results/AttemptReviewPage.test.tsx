import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes } from 'react-router';
import { toast, Toaster } from 'sonner';
import type { AttemptReview } from '../../core/contract/scheduleResults';
import { sessionStore } from '../../core/session/SessionStore';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { AttemptReviewPage } from './AttemptReviewPage';

afterEach(() => {
  sessionStore.set(null);
  toast.dismiss();
});

const question = (
  questionId: string,
  type: 'essay' | 'multi_choice',
  isCorrect: boolean | null,
  score: number | null,
) => ({
  questionId,
  type,
  content: `Nội dung ${questionId}`,
  media: [],
  options: type === 'essay' ? [] : [{ optionKey: 'A', content: '&a' }],
  answerJson: type === 'essay' ? { selectedKeys: [], answerText: 'Bài viết' } : null,
  isCorrect,
  score,
});

function review(status: 'in_progress' | 'submitted' | 'graded'): AttemptReview {
  return {
    attempt: {
      id: 'at-1',
      scheduleId: 'sc-1',
      studentId: 'sv-1',
      status,
      startedAt: '2026-03-01T01:00:00.000Z',
      submittedAt: status === 'in_progress' ? null : '2026-03-01T01:30:00.000Z',
      scoreRaw: null,
      scorePercent: null,
      passed: null,
    },
    questions: [
      question('q-essay', 'essay', null, null),
      question('q-multi', 'multi_choice', null, null),
    ],
    tagScores: [{ id: 't1', tagName: 'Verilog', correctCount: 1, totalCount: 2, scorePercent: 50 }],
  };
}

/** The fake service: the attempt, its schedule's list naming the learner, and grading. */
function serve(start: AttemptReview, gradeReply?: { status: number; message: string }) {
  let current = start;
  const grades: unknown[] = [];
  server.use(
    http.get(`${API}/exam-attempts/at-1/result`, () => HttpResponse.json({ data: current })),
    http.get(`${API}/exam-schedules/sc-1/results`, () =>
      HttpResponse.json({
        data: {
          attempts: [{ ...start.attempt, studentName: 'Nguyễn Văn An', studentEmail: null }],
          summary: { attempts: 1, submitted: 1, averageScore: null, passCount: 0 },
          tagSummary: [],
        },
      }),
    ),
    http.post(`${API}/exam-attempts/at-1/questions/:qid/grade`, async ({ request }) => {
      const body = (await request.json()) as { score: number };
      grades.push(body);
      if (gradeReply) {
        return HttpResponse.json(
          { error: 'X', message: gradeReply.message },
          { status: gradeReply.status },
        );
      }
      current = {
        ...current,
        attempt: {
          ...current.attempt,
          status: 'graded',
          scoreRaw: 7.5,
          scorePercent: 75,
          passed: true,
        },
        questions: current.questions.map((q) =>
          q.questionId === 'q-essay' ? { ...q, isCorrect: true, score: body.score } : q,
        ),
      };
      return HttpResponse.json({ data: current.attempt });
    }),
  );
  return grades;
}

function open(permission: 'edit' | 'view' = 'edit') {
  sessionStore.set(session({ user: user({ org: org('x', { permission }) }) }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={['/admin/exam-schedules/sc-1/attempts/at-1']}>
        <Routes>
          <Route
            path="/admin/exam-schedules/:id/attempts/:attemptId"
            element={<AttemptReviewPage />}
          />
        </Routes>
      </MemoryRouter>
      <Toaster />
    </QueryClientProvider>,
  );
}

describe('attempt review', { timeout: 20_000 }, () => {
  it('names the learner and shows the overview and skill analysis', async () => {
    serve(review('submitted'));
    open();
    expect(await screen.findByRole('heading', { name: 'Nguyễn Văn An' })).toBeInTheDocument();
    expect(screen.getByText(/^Nộp lúc \d{2}\/\d{2}\/2026 \d{2}:\d{2}$/)).toBeInTheDocument();
    expect(screen.getByText('Tổng quan bài làm')).toBeInTheDocument();
    expect(screen.getByText('Phân tích theo kỹ năng')).toBeInTheDocument();
    expect(screen.getByText('1/2 câu · 50%')).toBeInTheDocument();
    expect(screen.getAllByText('Trả lời của học viên')).toHaveLength(2);
  });

  it.each([
    ['a handed-in attempt, for its essay only', 'submitted', 'edit', 1],
    ['an attempt still being written', 'in_progress', 'edit', 0],
    ['a member who may only read', 'submitted', 'view', 0],
  ] as const)('offers grading on %s', async (_case, status, permission, boxes) => {
    serve(review(status));
    open(permission);
    await screen.findByText('Tổng quan bài làm');
    expect(screen.queryAllByRole('spinbutton', { name: 'Điểm câu hỏi' })).toHaveLength(boxes);
  });

  it('sends only a score from 0 to 10, then re-reads the attempt and drops the box', async () => {
    const grades = serve(review('submitted'));
    open();
    const box = await screen.findByRole('spinbutton', { name: 'Điểm câu hỏi' });
    const save = screen.getByRole('button', { name: 'Lưu điểm' });
    expect(save).toBeDisabled();
    await userEvent.type(box, '10.5');
    expect(save).toBeDisabled();
    await userEvent.keyboard('{Enter}');
    expect(grades).toEqual([]);

    await userEvent.clear(box);
    await userEvent.type(box, '7.5{Enter}');
    expect(await screen.findByText('Đã chấm điểm câu hỏi.')).toBeInTheDocument();
    expect(grades).toEqual([{ score: 7.5 }]);
    await waitFor(() =>
      expect(screen.queryByRole('spinbutton', { name: 'Điểm câu hỏi' })).not.toBeInTheDocument(),
    );
    expect(within(screen.getByTestId('fact-Điểm')).getByText('7.5/10')).toBeInTheDocument();
    expect(screen.getByText('7.5/10 điểm')).toBeInTheDocument();
  });

  it('tells a refused grade in Vietnamese and empties the box', async () => {
    serve(review('submitted'), { status: 422, message: 'Attempt is still in progress' });
    open();
    const box = await screen.findByRole('spinbutton', { name: 'Điểm câu hỏi' });
    await userEvent.type(box, '6');
    await userEvent.click(screen.getByRole('button', { name: 'Lưu điểm' }));
    expect(
      await screen.findByText('Học viên chưa nộp bài, chưa thể chấm điểm.'),
    ).toBeInTheDocument();
    expect(box).toHaveValue(null);
  });
});
