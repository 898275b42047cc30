import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { Toaster } from 'sonner';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { CourseEditorPage, tabOfPath } from './CourseEditorPage';

const course = {
  id: 'c1',
  name: 'Vi mạch số',
  description: 'Nhập môn',
  status: 'published',
  thumbnailUrl: null,
  tagIds: ['t1'],
  createdAt: '2026-03-01T08:00:00.000Z',
  updatedAt: '2026-03-02T08:00:00.000Z',
};
const ok = (data: unknown) => HttpResponse.json({ success: true, data });

afterEach(() => sessionStore.set(null));

function Where() {
  return <output aria-label="đường dẫn">{useLocation().pathname}</output>;
}

function renderPage(path = '/admin/courses/c1') {
  sessionStore.set(session());
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            {['', '/content', '/students', '/unlock'].map((tab) => (
              <Route key={tab} path={`/admin/courses/:id${tab}`} element={<CourseEditorPage />} />
            ))}
          </Routes>
          <Where />
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

describe('tabOfPath', () => {
  it.each([
    ['/admin/courses/c1', 'overview'],
    ['/admin/courses/c1/content', 'content'],
    ['/admin/courses/c1/content/', 'content'],
    ['/admin/courses/c1/students', 'students'],
    ['/admin/courses/c1/unlock', 'unlock'],
    ['/admin/courses/content', 'content'],
    ['/admin/courses/c1/contents', 'overview'],
  ])('%s is the %s tab', (path, tab) => {
    expect(tabOfPath(path)).toBe(tab);
  });
});

describe('course page', () => {
  it('shows the outline, and a tab choice changes the route', async () => {
    server.use(
      http.get(`${API}/courses/c1`, () => ok(course)),
      http.get(`${API}/tags/t1`, () =>
        ok({ id: 't1', name: 'Điện tử', slug: 'dien-tu', color: null }),
      ),
      http.get(`${API}/courses/c1/chapters`, () =>
        ok([
          {
            id: 'h1',
            courseId: 'c1',
            name: 'Cổng logic',
            description: null,
            priceVnd: 0,
            tagIds: [],
          },
        ]),
      ),
      http.get(`${API}/chapters/h1/lectures`, () =>
        ok([
          { id: 'l1', chapterId: 'h1', title: 'AND', description: null, priceVnd: 0, tagIds: [] },
          { id: 'l2', chapterId: 'h1', title: 'OR', description: null, priceVnd: 0, tagIds: [] },
        ]),
      ),
      http.get(`${API}/lectures/:id/items`, () => ok([])),
      http.get(`${API}/courses/c1/unlock-settings`, () =>
        HttpResponse.json({ message: 'Không có.' }, { status: 404 }),
      ),
    );
    renderPage();
    expect(await screen.findByText('CHƯƠNG 01')).toBeVisible();
    expect(await screen.findByText('2 bài')).toBeVisible();
    expect(screen.getByText('Bài 02')).toBeVisible();
    expect(await screen.findByText('Điện tử')).toBeVisible();
    await userEvent.click(screen.getByRole('tab', { name: 'Mở khoá' }));
    expect(screen.getByLabelText('đường dẫn')).toHaveTextContent('/admin/courses/c1/unlock');
    expect(screen.getByRole('tab', { name: 'Mở khoá' })).toHaveAttribute('aria-selected', 'true');
  });

  it('keeps the course tags when the status answer leaves them out', async () => {
    const { tagIds: _dropped, ...withoutTags } = course;
    server.use(
      http.get(`${API}/courses/c1`, () => ok(course)),
      http.get(`${API}/tags/t1`, () =>
        ok({ id: 't1', name: 'Điện tử', slug: 'dien-tu', color: null }),
      ),
      http.get(`${API}/courses/c1/chapters`, () => ok([])),
      http.get(`${API}/enrollments`, () => ok([])),
      http.patch(`${API}/courses/c1/status`, () => ok({ ...withoutTags, status: 'draft' })),
    );
    renderPage();
    await userEvent.click(await screen.findByRole('button', { name: 'Thu hồi' }));
    const dialog = await screen.findByRole('alertdialog');
    await within(dialog).findByText('Hiện chưa có học viên nào được cấp quyền học khoá này.');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Thu hồi' }));
    expect(await screen.findByRole('button', { name: 'Xuất bản' })).toBeVisible();
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(screen.getByText('Điện tử')).toBeVisible();
    expect(screen.queryByText('Chưa có thẻ')).toBeNull();
  });

  it('offers a retry when the course does not load', async () => {
    let calls = 0;
    server.use(
      http.get(`${API}/courses/c1`, () => {
        calls += 1;
        return calls === 1
          ? HttpResponse.json({ message: 'Khoá học không tồn tại.' }, { status: 404 })
          : ok(course);
      }),
      http.get(`${API}/courses/c1/chapters`, () => ok([])),
      http.get(`${API}/courses/c1/unlock-settings`, () =>
        HttpResponse.json({ message: 'Không có.' }, { status: 404 }),
      ),
      http.get(`${API}/tags/t1`, () =>
        ok({ id: 't1', name: 'Điện tử', slug: 'dien-tu', color: null }),
      ),
    );
    renderPage('/admin/courses/c1/content');
    expect(await screen.findByText('Khoá học không tồn tại.')).toBeVisible();
    await userEvent.click(screen.getByRole('button', { name: /Thử lại/ }));
    expect(await screen.findByRole('heading', { name: /Vi mạch số/ })).toBeVisible();
    expect(screen.getByRole('tab', { name: 'Nội dung' })).toHaveAttribute('aria-selected', 'true');
  });
});
