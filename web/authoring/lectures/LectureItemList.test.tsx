import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes } from 'react-router';
import { Toaster } from 'sonner';
import type { LectureItem } from '../../core/contract/courses';
import { TooltipProvider } from '../../core/ui';
import { sessionStore } from '../../core/session/SessionStore';
import { org, session, user } from '../../test/fixtures';
import { API, server } from '../../test/server';
import { LectureItemList } from './LectureItemList';

const ok = (data: unknown) => HttpResponse.json({ success: true, data });
const failure = (status: number, message: string) => HttpResponse.json({ message }, { status });

const item = (id: number, over: Partial<LectureItem>): LectureItem => ({
  id,
  lectureId: 'l1',
  itemType: 'video',
  title: null,
  mediaId: `m${id}`,
  mediaTitle: null,
  mediaFileName: null,
  mediaStatus: 'ready',
  mediaDurationSec: null,
  mediaPages: null,
  quizId: null,
  quizTitle: null,
  quizQuestionCount: null,
  ...over,
});

let items: LectureItem[];
let orders: unknown[];
let renames: unknown[];
let orderFails: boolean;

beforeEach(() => {
  items = [
    item(7, { mediaTitle: 'Mở đầu', mediaDurationSec: 125, mediaStatus: 'processing' }),
    item(12, { itemType: 'document', mediaFileName: 'slide.pdf', mediaPages: 8 }),
    item(30, {
      itemType: 'quiz',
      mediaId: null,
      quizId: 'q1',
      quizTitle: 'Kiểm tra',
      title: 'Quiz 1',
    }),
  ];
  orders = [];
  renames = [];
  orderFails = false;
  server.use(
    http.get(`${API}/courses/:id/unlock-settings`, () => failure(404, 'Không có.')),
    http.get(`${API}/lectures/l1/items`, () => ok(items)),
    http.put(`${API}/lectures/l1/items/order`, async ({ request }) => {
      const body = (await request.json()) as { orderedIds: number[] };
      orders.push(body);
      if (orderFails) return failure(409, 'Thứ tự đã đổi.');
      items = body.orderedIds.map((id) => items.find((entry) => entry.id === id)!);
      return ok(null);
    }),
    http.patch(`${API}/lectures/l1/items/:itemId`, async ({ request, params }) => {
      renames.push({ itemId: params.itemId, ...((await request.json()) as object) });
      return ok(null);
    }),
  );
});

afterEach(() => sessionStore.set(null));

function renderList(permission: 'edit' | 'view' = 'edit') {
  sessionStore.set(session({ user: user({ org: org('x', { permission }) }) }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={['/admin/courses/c1/content']}>
          <Routes>
            <Route
              path="/admin/courses/:id/content"
              element={<LectureItemList courseId="c1" lectureId="l1" lectureTitle="Bài 1" />}
            />
            <Route path="/admin/tests/:id" element={<p>trang đề thi</p>} />
          </Routes>
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

const names = () =>
  within(screen.getByRole('list', { name: 'Nội dung của Bài 1' }))
    .getAllByRole('listitem')
    .map((row) => within(row).getAllByRole('button')[1]?.textContent);

describe('lecture items in the content tab', () => {
  it('shows each row with its name, kind, busy media status and detail', async () => {
    renderList();
    const first = (await screen.findByText('Mở đầu')).closest('li') as HTMLElement;
    expect(within(first).getByRole('img', { name: 'Video' })).toBeInTheDocument();
    expect(within(first).getByText('Đang xử lý')).toBeInTheDocument();
    expect(within(first).getByText('2m 5s')).toBeInTheDocument();
    expect(
      within(first).getByRole('button', { name: 'Kéo để sắp xếp Mở đầu' }),
    ).toBeInTheDocument();
    expect(names()).toEqual(['Mở đầu', 'slide.pdf', 'Quiz 1']);
    const pdf = screen.getByText('slide.pdf').closest('li') as HTMLElement;
    expect(within(pdf).getByText('8 trang')).toBeInTheDocument();
    expect(within(pdf).queryByText('Sẵn sàng')).toBeNull();
  });

  it('saves a keyboard reorder at once with integer ids; a refused order comes back', async () => {
    renderList();
    const grip = await screen.findByRole('button', { name: 'Kéo để sắp xếp Quiz 1' });
    grip.focus();
    await userEvent.keyboard(' {ArrowUp}{ArrowUp} ');
    await waitFor(() => expect(orders).toEqual([{ orderedIds: [30, 7, 12] }]));
    await waitFor(() => expect(names()).toEqual(['Quiz 1', 'Mở đầu', 'slide.pdf']));

    orderFails = true;
    const again = screen.getByRole('button', { name: 'Kéo để sắp xếp slide.pdf' });
    again.focus();
    await userEvent.keyboard(' {Home} ');
    expect(await screen.findByText('Thứ tự đã đổi.')).toBeVisible();
    expect(orders).toEqual([{ orderedIds: [30, 7, 12] }, { orderedIds: [12, 30, 7] }]);
    // The refetch after the failure restores what the service kept.
    await waitFor(() => expect(names()).toEqual(['Quiz 1', 'Mở đầu', 'slide.pdf']));
  });

  it('renames to spaces as a return to the default name, and offers it directly', async () => {
    renderList();
    await userEvent.click(await screen.findByRole('button', { name: 'Thao tác cho Quiz 1' }));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Đổi tên' }));
    const dialog = screen.getByRole('dialog', { name: 'Đổi tên nội dung' });
    const field = within(dialog).getByLabelText('Tên hiển thị');
    expect(field).toHaveValue('Quiz 1');
    expect(field).toHaveAttribute('placeholder', 'Kiểm tra');
    await userEvent.clear(field);
    await userEvent.type(field, '   ');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu' }));
    expect(await screen.findByText('Đã dùng lại tên gốc.')).toBeVisible();
    expect(renames).toEqual([{ itemId: '30', title: null }]);

    await userEvent.click(screen.getByRole('button', { name: 'Thao tác cho Quiz 1' }));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Đổi tên' }));
    await userEvent.click(screen.getByRole('button', { name: 'Dùng tên gốc' }));
    await waitFor(() => expect(renames).toHaveLength(2));
    expect(renames[1]).toEqual({ itemId: '30', title: null });
  });

  it('refuses a name over 500 characters without sending it', async () => {
    renderList();
    await userEvent.click(await screen.findByRole('button', { name: 'Thao tác cho Mở đầu' }));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Đổi tên' }));
    const field = screen.getByLabelText('Tên hiển thị');
    expect(screen.queryByRole('button', { name: 'Dùng tên gốc' })).toBeNull();
    await userEvent.click(field);
    await userEvent.paste('x'.repeat(501));
    await userEvent.click(screen.getByRole('button', { name: 'Lưu' }));
    expect(await screen.findByText('Tên tối đa 500 ký tự')).toBeVisible();
    expect(renames).toEqual([]);
  });

  it('opens the test editor from a quiz row', async () => {
    renderList();
    await userEvent.click(await screen.findByRole('button', { name: 'Thao tác cho Quiz 1' }));
    expect(screen.queryByRole('menuitem', { name: 'Điều kiện hoàn thành' })).toBeNull();
    await userEvent.click(screen.getByRole('menuitem', { name: 'Sửa đề thi' }));
    expect(await screen.findByText('trang đề thi')).toBeInTheDocument();
  });
});

describe('lecture items for a teacher who may only read', () => {
  it('shows the rows without handles, menus or the add menu', async () => {
    renderList('view');
    await screen.findByText('Mở đầu');
    expect(screen.getByRole('button', { name: 'Kéo để sắp xếp Mở đầu' })).toHaveAttribute(
      'aria-disabled',
      'true',
    );
    expect(screen.queryByRole('button', { name: /^Thao tác cho/ })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Thêm nội dung' })).toBeNull();
  });
});
