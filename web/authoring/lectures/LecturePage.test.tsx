import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { Link, Outlet, RouterProvider, createMemoryRouter } from 'react-router';
import { Toaster } from 'sonner';
import type { Lecture, LectureItem } from '../../core/contract/courses';
import { TooltipProvider } from '../../core/ui';
import { sessionStore } from '../../core/session/SessionStore';
import { org, session, user } from '../../test/fixtures';
import { API, server } from '../../test/server';
import { LecturePage } from './LecturePage';

const ok = (data: unknown) => HttpResponse.json({ success: true, data });

const item = (id: number, title: string): LectureItem => ({
  id,
  lectureId: 'l1',
  itemType: 'video',
  title,
  mediaId: `m${id}`,
  mediaTitle: null,
  mediaFileName: null,
  mediaStatus: 'ready',
  mediaDurationSec: 60,
  mediaPages: null,
  quizId: null,
  quizTitle: null,
  quizQuestionCount: null,
});

let lecture: Lecture;
let items: LectureItem[];
let orders: number[][];
let patches: unknown[];
let lectureReads: number;

beforeEach(() => {
  lecture = {
    id: 'l1',
    chapterId: 'ch1',
    title: 'Bài mở đầu',
    description: 'Giới thiệu',
    priceVnd: 90000,
    tagIds: [],
  };
  items = [item(1, 'Một'), item(2, 'Hai'), item(3, 'Ba')];
  orders = [];
  patches = [];
  lectureReads = 0;
  server.use(
    http.get(`${API}/lectures/l1`, () => {
      lectureReads += 1;
      return ok(lecture);
    }),
    http.get(`${API}/chapters/ch1`, () =>
      ok({
        id: 'ch1',
        courseId: 'c1',
        name: 'Chương 1',
        description: null,
        priceVnd: 0,
        tagIds: [],
      }),
    ),
    http.get(`${API}/lectures/l1/items`, () => ok(items)),
    http.put(`${API}/lectures/l1/items/order`, async ({ request }) => {
      const { orderedIds } = (await request.json()) as { orderedIds: number[] };
      orders.push(orderedIds);
      items = orderedIds.map((id) => items.find((entry) => entry.id === id)!);
      return ok(null);
    }),
    http.patch(`${API}/lectures/l1`, async ({ request }) => {
      const body = (await request.json()) as Partial<Lecture>;
      patches.push(body);
      lecture = { ...lecture, ...body };
      return ok(lecture);
    }),
    http.patch(`${API}/lectures/l1/items/:itemId`, async ({ request, params }) => {
      const { title } = (await request.json()) as { title: string | null };
      items = items.map((entry) =>
        String(entry.id) === params.itemId ? { ...entry, title } : entry,
      );
      return ok(null);
    }),
    http.get(`${API}/tags`, () => ok([])),
  );
});

afterEach(() => vi.useRealTimers());

afterEach(() => sessionStore.set(null));

function renderPage(permission: 'edit' | 'view' = 'edit') {
  sessionStore.set(session({ user: user({ org: org('x', { permission }) }) }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const router = createMemoryRouter(
    [
      {
        element: (
          <>
            <Link to="/elsewhere">Đi nơi khác</Link>
            <Outlet />
          </>
        ),
        children: [
          { path: '/admin/lectures/:lectureId', element: <LecturePage /> },
          { path: '/admin/lectures', element: <p>thư viện bài giảng</p> },
          { path: '/elsewhere', element: <p>nơi khác</p> },
        ],
      },
    ],
    { initialEntries: ['/admin/lectures/l1'] },
  );
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <RouterProvider router={router} />
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
  return client;
}

const shownOrder = () =>
  within(screen.getByRole('list', { name: 'Nội dung bài giảng' }))
    .getAllByRole('listitem')
    .map((row) => within(row).getAllByRole('button')[1]?.textContent);

/** Moves the named row to the top with the keyboard grip. */
async function dropFirst(user: ReturnType<typeof userEvent.setup>, name: string) {
  screen.getByRole('button', { name: `Di chuyển ${name}` }).focus();
  await user.keyboard(' {Home} ');
}

describe('lecture page item order', () => {
  it('sends one order call with the final order 5 s after the last of several drops', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    renderPage();
    expect(await screen.findByText('Nội dung (3)')).toBeVisible();
    await screen.findByText('Một');
    await dropFirst(user, 'Ba');
    await dropFirst(user, 'Hai');
    await dropFirst(user, 'Một');
    expect(shownOrder()).toEqual(['Một', 'Hai', 'Ba']);
    await dropFirst(user, 'Ba');
    expect(shownOrder()).toEqual(['Ba', 'Một', 'Hai']);
    vi.advanceTimersByTime(4500);
    expect(orders).toEqual([]);
    vi.advanceTimersByTime(600);
    await waitFor(() => expect(orders).toEqual([[3, 1, 2]]));
    vi.advanceTimersByTime(10_000);
    expect(orders).toHaveLength(1);
  });

  it('drops an unsaved order when refresh is pressed within 5 s', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    renderPage();
    await screen.findByText('Một');
    await dropFirst(user, 'Ba');
    expect(shownOrder()).toEqual(['Ba', 'Một', 'Hai']);
    await user.click(screen.getByRole('button', { name: 'Tải lại' }));
    await waitFor(() => expect(shownOrder()).toEqual(['Một', 'Hai', 'Ba']));
    vi.advanceTimersByTime(10_000);
    expect(orders).toEqual([]);
    const closing = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(closing);
    expect(closing.defaultPrevented).toBe(false);
  });

  it('sends a waiting order at once when the page is left', async () => {
    const user = userEvent.setup();
    renderPage();
    await screen.findByText('Một');
    await dropFirst(user, 'Hai');
    expect(orders).toEqual([]);
    // Closing the window while the order waits makes the browser ask first.
    const closing = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(closing);
    expect(closing.defaultPrevented).toBe(true);
    await user.click(screen.getByRole('link', { name: 'Đi nơi khác' }));
    expect(await screen.findByText('nơi khác')).toBeInTheDocument();
    await waitFor(() => expect(orders).toEqual([[2, 1, 3]]));
  });
});

describe('lecture info card', () => {
  it('keeps unsaved edits when an item change reloads the lecture, then saves them', async () => {
    const user = userEvent.setup();
    renderPage();
    const title = await screen.findByLabelText('Tên bài giảng');
    expect(await screen.findByRole('link', { name: 'Chương: Chương 1' })).toHaveAttribute(
      'href',
      '/admin/courses/c1/content',
    );
    const save = screen.getByRole('button', { name: 'Lưu thông tin' });
    expect(save).toBeDisabled();
    await user.clear(title);
    await user.click(title);
    await user.paste('Bài mở đầu (sửa)');
    await user.clear(screen.getByLabelText('Mô tả'));
    lecture = { ...lecture, title: 'Tên từ máy chủ', description: 'Mô tả từ máy chủ' };

    // Renaming an item refreshes the lecture; the typed text stays.
    const reads = lectureReads;
    await user.click(screen.getByRole('button', { name: 'Thao tác cho Một' }));
    await user.click(screen.getByRole('menuitem', { name: 'Đổi tên' }));
    await user.type(screen.getByLabelText('Tên hiển thị'), ' mới');
    await user.click(screen.getByRole('button', { name: 'Lưu' }));
    await waitFor(() => expect(lectureReads).toBeGreaterThan(reads));
    expect(await screen.findByText('Một mới')).toBeVisible();
    expect(screen.getByLabelText('Tên bài giảng')).toHaveValue('Bài mở đầu (sửa)');
    expect(screen.getByLabelText('Mô tả')).toHaveValue('');

    // Leaving with unsaved edits asks first.
    await user.click(screen.getByRole('link', { name: 'Đi nơi khác' }));
    const ask = await screen.findByRole('alertdialog', { name: 'Rời khỏi trang?' });
    await user.click(within(ask).getByRole('button', { name: 'Huỷ' }));

    await user.click(screen.getByRole('button', { name: 'Lưu thông tin' }));
    expect(await screen.findByText('Đã lưu bài giảng.')).toBeVisible();
    expect(patches).toEqual([{ title: 'Bài mở đầu (sửa)', description: null, priceVnd: 90000 }]);
    expect(screen.getByRole('button', { name: 'Lưu thông tin' })).toBeDisabled();
    await user.click(screen.getByRole('link', { name: 'Đi nơi khác' }));
    expect(await screen.findByText('nơi khác')).toBeInTheDocument();
  }, 20_000);

  it('resets the card from the service on an explicit refresh', async () => {
    const user = userEvent.setup();
    renderPage();
    const title = await screen.findByLabelText('Tên bài giảng');
    await user.type(title, ' nháp');
    lecture = { ...lecture, title: 'Tên mới hơn' };
    await user.click(screen.getByRole('button', { name: 'Tải lại' }));
    await waitFor(() => expect(screen.getByLabelText('Tên bài giảng')).toHaveValue('Tên mới hơn'));
    expect(screen.getByRole('button', { name: 'Lưu thông tin' })).toBeDisabled();
  });
});

describe('deleting from the lecture page', () => {
  it('stays on a refusal and goes back to the lecture library on success', async () => {
    let refuse = true;
    server.use(
      http.delete(`${API}/lectures/l1`, () =>
        refuse
          ? HttpResponse.json({ message: 'Bài giảng đã xuất bản.' }, { status: 409 })
          : ok(null),
      ),
    );
    const user = userEvent.setup();
    renderPage();
    await user.click(await screen.findByRole('button', { name: 'Xoá bài giảng' }));
    const dialog = screen.getByRole('alertdialog', { name: 'Xoá bài giảng?' });
    expect(dialog).toHaveTextContent(
      '"Bài mở đầu" sẽ bị xoá khỏi chương. Chỉ bài giảng ở trạng thái Nháp mới xoá được.',
    );
    await user.click(within(dialog).getByRole('button', { name: 'Xoá bài giảng' }));
    expect(await screen.findByText('Bài giảng đã xuất bản.')).toBeVisible();
    expect(screen.getByRole('alertdialog', { name: 'Xoá bài giảng?' })).toBeVisible();
    await user.click(within(dialog).getByRole('button', { name: 'Huỷ' }));
    refuse = false;
    // Unsaved details do not hold the page once the lecture is gone.
    await user.type(screen.getByLabelText('Tên bài giảng'), ' x');
    await user.click(screen.getByRole('button', { name: 'Xoá bài giảng' }));
    await user.click(
      within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Xoá bài giảng' }),
    );
    expect(await screen.findByText('thư viện bài giảng')).toBeInTheDocument();
    expect(screen.queryByRole('alertdialog', { name: 'Rời khỏi trang?' })).toBeNull();
  });
});

describe('lecture page for a teacher who may only read', () => {
  it('shows the lecture without write actions', async () => {
    renderPage('view');
    expect(await screen.findByLabelText('Tên bài giảng')).toHaveAttribute('readonly');
    await screen.findByText('Một');
    for (const name of ['Lưu thông tin', 'Xoá bài giảng', 'Thêm nội dung']) {
      expect(screen.queryByRole('button', { name })).toBeNull();
    }
    await userEvent.click(screen.getByRole('button', { name: 'Thao tác cho Một' }));
    expect(screen.getAllByRole('menuitem').map((entry) => entry.textContent)).toEqual([
      'Xem trước',
    ]);
  });
});
