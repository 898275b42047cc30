import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes } from 'react-router';
import { Toaster } from 'sonner';
import type { StudentCourseProgress, StudentLockState } from '../../core/contract/courses';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { BreadcrumbLabelProvider, useBreadcrumbLabels } from '../../core/frame/BreadcrumbLabels';
import { StudentProgressPage } from './StudentProgressPage';

const ok = (data: unknown) => HttpResponse.json({ success: true, data });

const base = {
  isRequired: true,
  videoCompleted: false,
  videoWatchedSec: 0,
  videoPositionSec: 0,
  durationSec: null,
  documentViews: 0,
  lastViewedAt: null,
  attempts: [],
};

const attempt = (id: string, percent: number | null, at: string, extra = {}) => ({
  id,
  status: 'graded',
  startedAt: at,
  submittedAt: at,
  scoreRaw: percent === null ? null : percent / 10,
  scorePercent: percent,
  passed: percent === null ? null : percent >= 80,
  ...extra,
});

const PROGRESS: StudentCourseProgress = {
  student: {
    studentId: 's1',
    studentName: 'Nguyễn Văn An',
    studentEmail: 'an@lumora.vn',
    isActive: true,
    status: 'active',
    type: 'grant',
    enrolledAt: '2026-03-01T08:00:00.000Z',
    termEnd: '2026-12-31',
    completedLectures: 1,
    totalLectures: 3,
  },
  chapters: [
    {
      id: 'h1',
      name: 'Cổng logic',
      lectures: [
        {
          id: 'l1',
          title: 'Cổng AND',
          completed: true,
          completedAt: '2026-03-05T08:00:00.000Z',
          progressPercent: 100,
          items: [
            {
              ...base,
              id: 1,
              itemType: 'video',
              title: 'Video AND',
              videoCompleted: true,
              videoWatchedSec: 600,
              durationSec: 600,
            },
            {
              ...base,
              id: 2,
              itemType: 'document',
              title: 'Slide AND',
              documentViews: 2,
              lastViewedAt: '2026-03-04T08:00:00.000Z',
            },
          ],
        },
        {
          id: 'l2',
          title: 'Cổng OR',
          completed: false,
          completedAt: null,
          progressPercent: 40.4,
          items: [
            {
              ...base,
              id: 3,
              itemType: 'video',
              title: 'Video OR',
              videoWatchedSec: 125,
              videoPositionSec: 125,
              durationSec: 610,
            },
            {
              ...base,
              id: 4,
              itemType: 'quiz',
              title: 'Kiểm tra OR',
              attempts: [
                attempt('a1', 70, '2026-03-06T08:00:00.000Z'),
                attempt('a2', 90, '2026-03-07T08:00:00.000Z'),
                attempt('a3', 90, '2026-03-08T08:00:00.000Z'),
                attempt('a4', null, '2026-03-09T08:00:00.000Z', {
                  status: 'in_progress',
                  submittedAt: null,
                }),
              ],
            },
          ],
        },
      ],
    },
    {
      id: 'h2',
      name: 'Mạch tổ hợp',
      lectures: [
        {
          id: 'l3',
          title: 'Bộ cộng',
          completed: false,
          completedAt: null,
          progressPercent: 0,
          items: [
            { ...base, id: 5, itemType: 'document', title: 'Slide cộng', isRequired: false },
            { ...base, id: 6, itemType: 'quiz', title: 'Kiểm tra cộng' },
          ],
        },
      ],
    },
  ],
};

function locks(manual: boolean, marked: boolean): StudentLockState {
  return {
    enrollmentId: 'e1',
    lectures: [
      {
        id: 'l1',
        title: 'Cổng AND',
        open: true,
        via: 'first',
        reason: null,
        items: [
          {
            id: 1,
            title: 'Video AND',
            done: true,
            state: 'done',
            requirements: [{ kind: 'watch', met: true, target: 80, current: 100 }],
          },
        ],
      },
      {
        id: 'l2',
        title: 'Cổng OR',
        open: manual,
        via: manual ? 'manual' : null,
        reason: manual
          ? null
          : {
              kind: 'item',
              lectureId: 'l1',
              itemId: '2',
              itemTitle: 'Slide AND',
              requirement: { kind: 'last_page', met: false },
            },
        items: [
          {
            id: 3,
            title: 'Video OR',
            done: marked,
            state: marked ? 'done_by_teacher' : 'open',
            requirements: [{ kind: 'watch', met: false, target: 80, current: 20 }],
          },
        ],
      },
      { id: 'l3', title: 'Bộ cộng', open: false, via: null, reason: null, items: [] },
    ],
  };
}

afterEach(() => sessionStore.set(null));

/** A row of the unlock panel, once the lock state is in. */
async function lockRow(name: string) {
  const panel = await screen.findByRole('list', { name: 'Bài giảng và trạng thái mở khoá' });
  return within(panel).getByRole('listitem', { name });
}

/** What the page asked the breadcrumb trail to call each path segment. */
function TrailLabels() {
  const labels = useBreadcrumbLabels();
  return (
    <output aria-label="nhãn đường dẫn">
      {[...labels]
        .map(([segment, label]) => `${segment}=${label}`)
        .sort()
        .join(';')}
    </output>
  );
}

function renderPage() {
  sessionStore.set(session());
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <BreadcrumbLabelProvider>
          <MemoryRouter initialEntries={['/admin/courses/c1/students/s1']}>
            <TrailLabels />
            <Routes>
              <Route
                path="/admin/courses/:id/students/:studentId"
                element={<StudentProgressPage />}
              />
            </Routes>
          </MemoryRouter>
        </BreadcrumbLabelProvider>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

/** A stand-in that keeps the learner's overrides, so a refresh shows the change. */
function serveLearner() {
  const state = { manual: false, marked: false, sent: [] as unknown[] };
  server.use(
    http.get(`${API}/courses/c1`, () =>
      ok({
        id: 'c1',
        name: 'Vi mạch số',
        description: null,
        status: 'published',
        thumbnailUrl: null,
        tagIds: [],
        createdAt: '2026-03-01T08:00:00.000Z',
        updatedAt: '2026-03-01T08:00:00.000Z',
      }),
    ),
    http.get(`${API}/courses/c1/students/s1`, () => ok(PROGRESS)),
    http.get(`${API}/courses/c1/lock-students/s1`, () => ok(locks(state.manual, state.marked))),
    http.post(`${API}/enrollments/e1/lecture-unlocks`, async ({ request }) => {
      state.sent.push(await request.json());
      state.manual = true;
      return ok({});
    }),
    http.delete(`${API}/enrollments/e1/lecture-unlocks/l2`, () => {
      state.manual = false;
      return ok(null);
    }),
    http.post(`${API}/enrollments/e1/item-overrides`, async ({ request }) => {
      state.sent.push(await request.json());
      state.marked = true;
      return ok({});
    }),
    http.delete(`${API}/enrollments/e1/item-overrides/3`, () => {
      state.marked = false;
      return ok(null);
    }),
  );
  return state;
}

// Typing reasons into the dialogs takes a while on a busy machine.
describe('learner progress page', { timeout: 20_000 }, () => {
  it('sums up the learner in four figures under a header naming them', async () => {
    serveLearner();
    renderPage();
    expect(await screen.findByRole('heading', { level: 1, name: 'Nguyễn Văn An' })).toBeVisible();
    expect(screen.getByText('an@lumora.vn')).toBeVisible();
    expect(screen.getByRole('link', { name: 'Học viên' })).toHaveAttribute(
      'href',
      '/admin/courses/c1/students',
    );
    const figures = ['Tiến độ', 'Video', 'Bài kiểm tra', 'Truy cập'].map(
      (name) => screen.getByRole('region', { name }).textContent,
    );
    await waitFor(() =>
      expect(screen.getByRole('status', { name: 'nhãn đường dẫn' })).toHaveTextContent(
        'c1=Vi mạch số;s1=Nguyễn Văn An;students=Học viên',
      ),
    );
    expect(figures).toEqual([
      'Tiến độ33%1/3 bài giảng',
      'Video1/2hoàn thành · đã xem 12m 5s',
      'Bài kiểm tra1/2đã đạt',
      'Truy cậpCấp trực tiếp · từ 01/03/2026Đến 31/12/2026',
    ]);
  });

  it('lists chapters, lectures and items with what the learner did in each', async () => {
    serveLearner();
    renderPage();
    await screen.findByText('01 · Cổng logic');
    expect(screen.getByText('02 · Mạch tổ hợp')).toBeVisible();
    const lecture = (name: string) =>
      screen
        .getAllByRole('listitem', { name })
        .find((li) => li.tagName === 'LI' && li.closest('ol'))!;
    expect(within(lecture('Cổng AND')).getByText('Xong 05/03/2026')).toBeVisible();
    expect(within(lecture('Cổng OR')).getByText('40%')).toBeVisible();
    expect(within(lecture('Bộ cộng')).getByText('Chưa học')).toBeVisible();
    expect(within(lecture('Bộ cộng')).getByText('2.1')).toBeVisible();

    const item = (name: string) => screen.getByRole('listitem', { name });
    expect(within(item('Video AND')).getByText('Đã xem xong')).toBeVisible();
    expect(item('Slide AND')).toHaveTextContent('Đã mở 2 lần · lần cuối 04/03/2026');
    expect(item('Video OR')).toHaveTextContent('Dừng ở 2:05 / 10:10');
    expect(item('Slide cộng')).toHaveTextContent('Tuỳ chọnChưa mở');
    expect(item('Kiểm tra cộng')).toHaveTextContent('Chưa làm');

    // Two attempts share the best percent: the earlier one is the best.
    const quiz = item('Kiểm tra OR');
    expect(quiz).toHaveTextContent('Cao nhất 9/10 · 90%Đạt');
    const tries = within(quiz).getByRole('list', { name: 'Các lượt làm Kiểm tra OR' });
    expect(
      within(tries)
        .getAllByRole('listitem')
        .map((li) => li.textContent),
    ).toEqual([
      expect.stringMatching(/^Lượt 1\d{2}\/\d{2}\/2026 \d{2}:\d{2}7\/10 · 70%Chưa đạt$/),
      expect.stringMatching(/^Lượt 2.*9\/10 · 90%Đạt$/),
      expect.stringMatching(/^Lượt 3.*9\/10 · 90%Đạt$/),
      expect.stringMatching(/^Lượt 4.*Đang làm$/),
    ]);
  });

  it('opens a closed lecture with a reason, shows it open by hand, and takes it back', async () => {
    const state = serveLearner();
    renderPage();
    const row = await lockRow('Cổng OR');
    expect(row).toHaveTextContent('Đọc “Slide AND” đến trang cuối');
    await userEvent.click(within(row).getByRole('button', { name: 'Mở khoá bài' }));

    const dialog = screen.getByRole('dialog', { name: 'Mở khoá bài?' });
    expect(dialog).toHaveTextContent('Học viên mở được “Cổng OR” ngay, không cần đạt điều kiện.');
    const confirm = within(dialog).getByRole('button', { name: 'Mở khoá bài' });
    expect(confirm).toBeDisabled();
    await userEvent.type(within(dialog).getByRole('textbox', { name: 'Lý do' }), '   ');
    expect(confirm).toBeDisabled();
    await userEvent.type(
      within(dialog).getByRole('textbox', { name: 'Lý do' }),
      'Học bù trên lớp  ',
    );
    await userEvent.click(confirm);

    expect(await screen.findByText('Đã mở khoá bài cho học viên.')).toBeVisible();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(state.sent).toEqual([{ lectureId: 'l2', reason: 'Học bù trên lớp' }]);
    const opened = await screen.findByText('Đang mở · mở thủ công');
    const openedRow = opened.closest('li')!;
    await userEvent.click(within(openedRow).getByRole('button', { name: 'Thu hồi mở khoá' }));

    const undo = screen.getByRole('alertdialog', { name: 'Thu hồi mở khoá?' });
    expect(undo).toHaveTextContent('“Cổng OR” sẽ quay về theo điều kiện mở khoá của khoá học.');
    await userEvent.click(within(undo).getByRole('button', { name: 'Hoàn tác' }));
    expect(await screen.findByText('Đã hoàn tác.')).toBeVisible();
    expect(
      await within(await lockRow('Cổng OR')).findByRole('button', { name: 'Mở khoá bài' }),
    ).toBeVisible();
  });

  it('marks an item done with a reason and offers to take the mark back', async () => {
    const state = serveLearner();
    renderPage();
    const item = await lockRow('Video OR');
    expect(within(item).getByText('Xem 80% · đang 20%')).toBeVisible();
    await userEvent.click(within(item).getByRole('button', { name: 'Đánh dấu xong' }));
    const dialog = screen.getByRole('dialog', { name: 'Đánh dấu xong?' });
    expect(dialog).toHaveTextContent(
      '“Video OR” sẽ được tính là hoàn thành, cả trong tiến độ và điều kiện mở bài.',
    );
    await userEvent.type(within(dialog).getByRole('textbox', { name: 'Lý do' }), 'Đã xem trên lớp');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Đánh dấu xong' }));
    expect(await screen.findByText('Đã đánh dấu xong, có ghi lý do.')).toBeVisible();
    expect(state.sent).toEqual([{ lectureItemId: 3, reason: 'Đã xem trên lớp' }]);
    const marked = await screen.findAllByRole('button', { name: 'Bỏ đánh dấu' });
    expect(marked).toHaveLength(1);
  });

  it('keeps the reason dialog open with the service message when the call fails', async () => {
    serveLearner();
    server.use(
      http.post(`${API}/enrollments/e1/lecture-unlocks`, () =>
        HttpResponse.json({ success: false, message: 'boom' }, { status: 500 }),
      ),
    );
    renderPage();
    const row = await lockRow('Bộ cộng');
    expect(row).toHaveTextContent('Bạn chưa được cấp quyền học bài giảng này.');
    await userEvent.click(within(row).getByRole('button', { name: 'Mở khoá bài' }));
    const dialog = screen.getByRole('dialog', { name: 'Mở khoá bài?' });
    await userEvent.type(within(dialog).getByRole('textbox', { name: 'Lý do' }), 'Học bù');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Mở khoá bài' }));
    await waitFor(() =>
      expect(document.querySelector('[data-sonner-toast][data-type="error"]')).not.toBeNull(),
    );
    expect(screen.getByRole('dialog', { name: 'Mở khoá bài?' })).toBeVisible();
    expect(within(dialog).getByRole('textbox', { name: 'Lý do' })).toHaveValue('Học bù');
  });

  it('shows a failure under a plain header with a way back and a retry', async () => {
    let fail = true;
    server.use(
      http.get(`${API}/courses/c1/students/s1`, () =>
        fail ? HttpResponse.error() : ok({ ...PROGRESS, chapters: [] }),
      ),
      http.get(`${API}/courses/c1/lock-students/s1`, () => HttpResponse.error()),
      http.get(`${API}/courses/c1`, () => HttpResponse.error()),
    );
    renderPage();
    const alert = await screen.findByRole('alert');
    expect(screen.getByRole('heading', { level: 1, name: 'Học viên' })).toBeVisible();
    expect(screen.getByRole('link', { name: 'Học viên' })).toBeVisible();
    fail = false;
    await userEvent.click(within(alert).getByRole('button', { name: 'Thử lại' }));
    expect(await screen.findByText('Khoá học chưa có bài giảng nào được xuất bản.')).toBeVisible();
    expect(await screen.findByText('Không tải được trạng thái mở khoá.')).toBeVisible();
  });
});
