import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { Toaster } from 'sonner';
import type { Course } from '../../core/contract/courses';
import type { CourseUnlockConfig, CourseUnlockSettings } from '../../core/contract/unlock';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { org, session, user } from '../../test/fixtures';
import { API, server } from '../../test/server';
import { draftProblems, toDraft } from './settingsForm';
import { SETTING_LABELS } from './texts';
import { UnlockTab } from './UnlockTab';

const course: Course = {
  id: 'c1',
  name: 'Vi mạch số',
  description: null,
  status: 'draft',
  thumbnailUrl: null,
  tagIds: [],
  createdAt: '2026-03-01T08:00:00.000Z',
  updatedAt: '2026-03-01T08:00:00.000Z',
};
const settings: CourseUnlockSettings = {
  progressionMode: 'sequential',
  chapterMode: 'chain',
  itemProgression: 'sequential',
  requireCompletion: true,
  completionVideoPct: 80,
  documentRule: 'opened',
  quizMinScore: 5,
  scorePolicy: 'best',
  onAttemptsExhausted: 'stay_locked',
};
const ok = (data: unknown) => HttpResponse.json({ success: true, data });
const fail = (message: string) => HttpResponse.json({ success: false, message }, { status: 500 });

afterEach(() => sessionStore.set(null));

/** A stand-in for the three calls that records what the page sent. */
function serve(
  options: { preview?: () => Response; save?: (body: CourseUnlockSettings) => Response } = {},
) {
  let stored: CourseUnlockSettings = settings;
  const sent = { previews: [] as unknown[], saves: [] as unknown[], reads: 0 };
  const config = (): CourseUnlockConfig => ({
    settings: stored,
    chapters: [
      { id: 'h1', startOpen: null },
      { id: 'h2', startOpen: true },
    ],
    lectures: [{ id: 'l1', gate: null, items: [] }],
  });
  server.use(
    http.get(`${API}/courses/c1/unlock-settings`, () => {
      sent.reads += 1;
      return ok(config());
    }),
    http.post(`${API}/courses/c1/unlock-settings/preview`, async ({ request }) => {
      sent.previews.push(await request.json());
      return (
        options.preview?.() ??
        ok({ studentsChecked: 12, studentsAffected: 4, newlyOpened: 3, newlyLocked: 2 })
      );
    }),
    http.put(`${API}/courses/c1/unlock-settings`, async ({ request }) => {
      const body = (await request.json()) as CourseUnlockSettings;
      sent.saves.push(body);
      const answer = options.save?.(body);
      if (answer) return answer;
      stored = body;
      return ok(body);
    }),
  );
  return sent;
}

function renderTab(signedIn = session()) {
  sessionStore.set(signedIn);
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const router = createMemoryRouter(
    [
      { path: '/admin/courses/c1/unlock', element: <UnlockTab course={course} /> },
      { path: '/admin/courses/c1/content', element: <h1>Tab nội dung</h1> },
    ],
    { initialEntries: ['/admin/courses/c1/unlock'] },
  );
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <RouterProvider router={router} />
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
  return router;
}

const scoreField = () => screen.findByRole('spinbutton', { name: 'Điểm quiz tối thiểu' });
const saveButton = () => screen.getByRole('button', { name: 'Lưu thay đổi' });

async function setScore(value: string) {
  const field = await scoreField();
  await userEvent.clear(field);
  await userEvent.type(field, value);
}

describe('unlock settings form', { timeout: 20_000 }, () => {
  it('previews the edited settings, says what they change, and saves exactly those', async () => {
    const sent = serve();
    renderTab();
    expect(await screen.findByText('Đang dùng quy tắc hiện tại.')).toBeVisible();
    expect(screen.getByText('1 chương, bài giảng hoặc nội dung đang có điều kiện riêng.'));
    expect(saveButton()).toBeDisabled();

    await setScore('8');
    await userEvent.click(screen.getByRole('combobox', { name: 'Điểm quiz được tính' }));
    await userEvent.click(await screen.findByRole('option', { name: 'Lần gần nhất' }));
    expect(
      screen.getByText('Có thay đổi chưa lưu. Bạn sẽ thấy ảnh hưởng tới học viên trước khi lưu.'),
    ).toBeVisible();
    await userEvent.click(saveButton());

    const edited = { ...settings, quizMinScore: 8, scorePolicy: 'last' };
    const dialog = await screen.findByRole('alertdialog', { name: 'Lưu quy tắc mở khoá?' });
    expect(sent.previews).toEqual([edited]);
    expect(dialog).toHaveTextContent(
      'Với 12 học viên đang học: 4 người bị ảnh hưởng, mở thêm 3 nội dung, khoá 2 nội dung đang mở. Nội dung học viên đã bắt đầu vẫn mở.',
    );
    expect(sent.saves).toEqual([]);
    const readsBefore = sent.reads;

    await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu thay đổi' }));
    expect(await screen.findByText('Đã lưu quy tắc mở khoá.')).toBeVisible();
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(sent.saves).toEqual([edited]);
    expect(sent.reads).toBeGreaterThan(readsBefore);
    expect(screen.getByText('Đang dùng quy tắc hiện tại.')).toBeVisible();
    expect(await scoreField()).toHaveValue(8);

    // The same values again still go through the preview first.
    await setScore('5');
    await setScore('8');
    expect(saveButton()).toBeDisabled();
    await setScore('6');
    await userEvent.click(saveButton());
    await screen.findByRole('alertdialog');
    expect(sent.previews).toHaveLength(2);
  });

  it('explains every setting beside its label', async () => {
    serve();
    renderTab();
    await scoreField();
    const labels = Object.values(SETTING_LABELS);
    expect(labels).toHaveLength(9);
    for (const label of labels) {
      expect(screen.getByRole('button', { name: `Giải thích: ${label}` })).toBeVisible();
    }
    await userEvent.click(screen.getByRole('button', { name: 'Giải thích: Điểm quiz tối thiểu' }));
    expect(await screen.findByRole('tooltip')).toHaveTextContent(
      'Điểm trên thang 10 để quiz được tính là đạt. Có thể đặt riêng cho từng quiz trong tab Nội dung.',
    );
  });

  it('refuses out-of-range numbers without asking the service', async () => {
    const sent = serve();
    renderTab();
    const pct = await screen.findByRole('spinbutton', { name: 'Video xong khi xem' });
    await userEvent.clear(pct);
    await userEvent.type(pct, '101');
    await setScore('10.5');
    await userEvent.click(saveButton());
    expect(await screen.findByText('Từ 1 đến 100')).toBeVisible();
    expect(screen.getByText('Từ 0 đến 10')).toBeVisible();
    expect(pct).toHaveAccessibleDescription('Từ 1 đến 100');
    expect(sent.previews).toEqual([]);
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it.each([
    ['100', '10', {}],
    ['1', '0', {}],
    ['0', '7.5', { completionVideoPct: 'Từ 1 đến 100' }],
    ['50.5', '-1', { completionVideoPct: 'Từ 1 đến 100', quizMinScore: 'Từ 0 đến 10' }],
    ['', '', { completionVideoPct: 'Từ 1 đến 100', quizMinScore: 'Từ 0 đến 10' }],
    ['80', '11', { quizMinScore: 'Từ 0 đến 10' }],
  ])('video %j and score %j', (completionVideoPct, quizMinScore, problems) => {
    expect(draftProblems({ ...toDraft(settings), completionVideoPct, quizMinScore })).toEqual(
      problems,
    );
  });

  it('keeps the edits when the preview fails', async () => {
    const sent = serve({ preview: () => fail('Course not found') });
    renderTab();
    await setScore('8');
    await userEvent.click(saveButton());
    expect(await screen.findByText('Course not found')).toBeVisible();
    expect(sent.previews).toHaveLength(1);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(await scoreField()).toHaveValue(8);
    expect(saveButton()).toBeEnabled();
  });

  it('keeps the confirmation and the edits when the save fails', async () => {
    const sent = serve({ save: () => fail('Không lưu được') });
    renderTab();
    await setScore('8');
    await userEvent.click(saveButton());
    const dialog = await screen.findByRole('alertdialog');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu thay đổi' }));
    expect(await screen.findByText('Không lưu được')).toBeVisible();
    expect(sent.saves).toHaveLength(1);
    expect(screen.getByRole('alertdialog')).toBeVisible();
    await userEvent.click(within(dialog).getByRole('button', { name: 'Huỷ' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(await scoreField()).toHaveValue(8);
    expect(
      screen.getByText('Có thay đổi chưa lưu. Bạn sẽ thấy ảnh hưởng tới học viên trước khi lưu.'),
    ).toBeVisible();
  });

  it('asks before leaving with unsaved edits, and undo brings back the loaded settings', async () => {
    serve();
    const router = renderTab();
    await setScore('8');
    await userEvent.click(screen.getByRole('button', { name: 'Mở tab Nội dung' }));
    const leave = await screen.findByRole('alertdialog', { name: 'Rời khỏi trang?' });
    expect(router.state.location.pathname).toBe('/admin/courses/c1/unlock');
    await userEvent.click(within(leave).getByRole('button', { name: 'Huỷ' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());

    await userEvent.click(screen.getByRole('button', { name: 'Hoàn tác' }));
    expect(await scoreField()).toHaveValue(5);
    expect(screen.queryByRole('button', { name: 'Hoàn tác' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Mở tab Nội dung' }));
    expect(await screen.findByRole('heading', { name: 'Tab nội dung' })).toBeVisible();
  });

  it('shows a member who may only view the rules without a way to change them', async () => {
    const sent = serve();
    renderTab(session({ user: user({ org: org('x', { permission: 'view' }) }) }));
    expect(await scoreField()).toBeDisabled();
    expect(screen.getByRole('combobox', { name: 'Chế độ học' })).toBeDisabled();
    expect(screen.getByText('Đang dùng quy tắc hiện tại.')).toBeVisible();
    expect(screen.queryByRole('button', { name: 'Lưu thay đổi' })).toBeNull();
    expect(sent.previews).toEqual([]);
  });

  it('shows the service error with a retry when the rules cannot be read', async () => {
    let fails = true;
    server.use(
      http.get(`${API}/courses/c1/unlock-settings`, () =>
        fails
          ? fail('Course not found')
          : ok({ settings, chapters: [], lectures: [] } satisfies CourseUnlockConfig),
      ),
    );
    renderTab();
    expect(await screen.findByRole('alert')).toHaveTextContent('Course not found');
    fails = false;
    await userEvent.click(screen.getByRole('button', { name: 'Thử lại' }));
    expect(
      await screen.findByText(
        'Chưa có tuỳ chỉnh nào: mọi chương, bài giảng và nội dung đang theo quy tắc chung ở trên.',
      ),
    ).toBeVisible();
  });
});
