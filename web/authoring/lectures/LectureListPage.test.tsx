import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { Toaster } from 'sonner';
import type { LectureLibraryRow } from '../../core/contract/courses';
import { TooltipProvider } from '../../core/ui';
import { sessionStore } from '../../core/session/SessionStore';
import { org, session, user } from '../../test/fixtures';
import { API, server } from '../../test/server';
import { LectureListPage, lengthText } from './LectureListPage';

const ok = (data: unknown) => HttpResponse.json({ success: true, data });

const row = (over: Partial<LectureLibraryRow>): LectureLibraryRow => ({
  id: 'l1',
  sku: null,
  title: 'Bài 1',
  kind: null,
  durationSec: null,
  pages: null,
  updatedAt: '2026-03-02T08:00:00.000Z',
  mediaStatus: null,
  ...over,
});

let rows: LectureLibraryRow[];
let searches: (string | null)[];
let deleteFails: boolean;

beforeEach(() => {
  rows = [
    row({
      id: 'l1',
      sku: 'VM-01',
      title: 'Cổng logic',
      kind: 'video',
      durationSec: 754,
      mediaStatus: 'processing',
    }),
    row({ id: 'l2', title: 'Bảng chân trị', kind: 'pdf', pages: 14, mediaStatus: 'ready' }),
  ];
  searches = [];
  deleteFails = true;
  server.use(
    http.get(`${API}/lectures`, ({ request }) => {
      searches.push(new URL(request.url).searchParams.get('title'));
      return ok(rows);
    }),
    http.delete(`${API}/lectures/:id`, ({ params }) => {
      if (deleteFails) {
        return HttpResponse.json({ message: 'Bài giảng đã xuất bản.' }, { status: 409 });
      }
      rows = rows.filter((entry) => entry.id !== params.id);
      return ok(null);
    }),
  );
});

function Lecture() {
  const { state } = useLocation() as { state: unknown };
  return <p>trang bài giảng {JSON.stringify(state)}</p>;
}

afterEach(() => sessionStore.set(null));

function renderPage(permission: 'edit' | 'view' = 'edit') {
  sessionStore.set(session({ user: user({ org: org('x', { permission }) }) }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={['/admin/lectures']}>
          <Routes>
            <Route path="/admin/lectures" element={<LectureListPage />} />
            <Route path="/admin/lectures/:id" element={<Lecture />} />
          </Routes>
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

describe('lecture library', () => {
  it.each([
    [{ kind: 'video' as const, durationSec: 65 }, '1m 5s'],
    [{ kind: 'video' as const, pages: 3 }, '—'],
    [{ kind: 'pdf' as const, pages: 3 }, '3 trang'],
    [{ kind: 'pdf' as const, durationSec: 65 }, '—'],
    [{ kind: null, durationSec: 65, pages: 3 }, '—'],
  ])('length of %o is %s', (over, expected) => {
    expect(lengthText(row(over))).toBe(expected);
  });

  it('lists the rows with their kind, length and status, and opens one with its origin', async () => {
    renderPage();
    const first = (await screen.findByText('Cổng logic')).closest('tr') as HTMLElement;
    expect(within(first).getByText('VM-01')).toBeInTheDocument();
    expect(within(first).getByText('Video')).toBeInTheDocument();
    expect(within(first).getByText('12m 34s')).toBeInTheDocument();
    expect(within(first).getByText('Đang xử lý')).toBeInTheDocument();
    const second = screen.getByText('Bảng chân trị').closest('tr') as HTMLElement;
    expect(within(second).getByText('—')).toBeInTheDocument();
    expect(within(second).getByText('14 trang')).toBeInTheDocument();
    await userEvent.click(within(second).getByRole('button', { name: 'Sửa' }));
    expect(
      await screen.findByText('trang bài giảng {"from":"/admin/lectures","label":"Bài giảng"}'),
    ).toBeInTheDocument();
  });

  it('searches by the trimmed text and leaves an empty search out', async () => {
    renderPage();
    await screen.findByText('Cổng logic');
    await userEvent.type(screen.getByRole('searchbox', { name: 'Tìm bài giảng' }), '  cổng ');
    await waitFor(() => expect(searches.at(-1)).toBe('cổng'));
    expect(searches[0]).toBeNull();
  });

  it('keeps the delete dialog open on failure and removes the row on success', async () => {
    renderPage();
    const first = (await screen.findByText('Cổng logic')).closest('tr') as HTMLElement;
    await userEvent.click(within(first).getByRole('button', { name: 'Xoá' }));
    const dialog = screen.getByRole('alertdialog', { name: 'Xoá bài giảng?' });
    expect(dialog).toHaveTextContent(
      '"Cổng logic" sẽ bị xoá khỏi chương. Chỉ bài giảng ở trạng thái Nháp mới xoá được.',
    );
    await userEvent.click(within(dialog).getByRole('button', { name: 'Xoá bài giảng' }));
    expect(await screen.findByText('Bài giảng đã xuất bản.')).toBeVisible();
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
    deleteFails = false;
    await userEvent.click(within(dialog).getByRole('button', { name: 'Xoá bài giảng' }));
    expect(await screen.findByText('Đã xoá bài giảng.')).toBeVisible();
    await waitFor(() => expect(screen.queryByText('Cổng logic')).toBeNull());
  });

  it('says so when there is no lecture', async () => {
    rows = [];
    renderPage();
    expect(await screen.findByText('Chưa có bài giảng nào')).toBeVisible();
    expect(screen.getByText('Bài giảng được tạo từ trang Soạn khoá học.')).toBeVisible();
  });
});

describe('lecture library write actions', () => {
  it.each([
    ['edit' as const, true],
    ['view' as const, false],
  ])('with %s permission offers creating and deleting: %s', async (permission, offered) => {
    renderPage(permission);
    const first = (await screen.findByText('Cổng logic')).closest('tr') as HTMLElement;
    expect(within(first).getByRole('button', { name: 'Sửa' })).toBeInTheDocument();
    expect(within(first).queryByRole('button', { name: 'Xoá' }) !== null).toBe(offered);
    const create = screen.queryByRole('button', { name: 'Tạo bài giảng' });
    expect(create !== null).toBe(offered);
    if (create) {
      await userEvent.click(create);
      expect(await screen.findByRole('dialog', { name: 'Tạo bài giảng' })).toBeVisible();
    }
  });
});
