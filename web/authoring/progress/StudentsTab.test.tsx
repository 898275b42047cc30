import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import type { Course, CourseStudentRow } from '../../core/contract/courses';
import { sessionStore } from '../../core/session/SessionStore';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { StudentsTab } from './StudentsTab';

const COURSE: Course = {
  id: 'c1',
  name: 'Vi mạch số',
  description: null,
  status: 'published',
  thumbnailUrl: null,
  tagIds: [],
  createdAt: '2026-03-01T08:00:00.000Z',
  updatedAt: '2026-03-01T08:00:00.000Z',
};

function row(n: number, extra: Partial<CourseStudentRow> = {}): CourseStudentRow {
  return {
    studentId: `s${n}`,
    studentName: `Học viên ${String(n).padStart(2, '0')}`,
    studentEmail: `hv${n}@lumora.vn`,
    isActive: true,
    status: 'active',
    type: 'grant',
    enrolledAt: '2026-03-01T08:00:00.000Z',
    termEnd: null,
    completedLectures: 1,
    totalLectures: 3,
    ...extra,
  };
}

const ok = (data: unknown) => HttpResponse.json({ success: true, data });

afterEach(() => sessionStore.set(null));

function Where() {
  return <output aria-label="đường dẫn">{useLocation().pathname}</output>;
}

function renderTab() {
  sessionStore.set(session());
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={['/admin/courses/c1/students']}>
        <Routes>
          <Route path="*" element={<StudentsTab course={COURSE} />} />
        </Routes>
        <Where />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

const bodyRows = () => screen.getAllByRole('row').slice(1);

describe('students tab', () => {
  it('shows one learner per row with progress, access, term and source, and opens a learner', async () => {
    server.use(
      http.get(`${API}/courses/c1/students`, () =>
        ok([
          row(1, {
            studentName: 'Nguyễn Văn An',
            type: 'purchase',
            termEnd: '2026-12-31',
            completedLectures: 2,
            totalLectures: 3,
          }),
        ]),
      ),
    );
    renderTab();
    const line = await screen.findByRole('row', { name: 'Nguyễn Văn An (hv1@lumora.vn)' });
    const cells = within(line)
      .getAllByRole('cell')
      .map((cell) => cell.textContent);
    expect(cells).toEqual([
      'Nguyễn Văn Anhv1@lumora.vn',
      '2/3 bài · 67%',
      'Đang hiệu lực',
      '31/12/2026',
      'Mua',
    ]);
    expect(within(line).getByRole('progressbar', { name: 'Tiến độ học' })).toHaveAttribute(
      'aria-valuenow',
      '67',
    );
    await userEvent.click(line);
    expect(screen.getByRole('status', { name: 'đường dẫn' })).toHaveTextContent(
      '/admin/courses/c1/students/s1',
    );
  });

  it('hides former learners until asked, then labels the withdrawn one', async () => {
    server.use(
      http.get(`${API}/courses/c1/students`, () =>
        ok([
          row(1),
          row(2, { isActive: false, status: 'revoked', studentName: 'Lê Dũng' }),
          row(3, { isActive: false, status: 'expired', studentName: 'Phạm Hà' }),
        ]),
      ),
    );
    renderTab();
    await screen.findByText('Học viên 01');
    expect(bodyRows()).toHaveLength(1);
    const former = screen.getByRole('switch', { name: 'Hiện học viên cũ (2)' });
    await userEvent.click(former);
    expect(bodyRows()).toHaveLength(3);
    expect(
      within(screen.getByRole('row', { name: /Lê Dũng/ })).getByText('Đã thu hồi'),
    ).toBeVisible();
    expect(within(screen.getByRole('row', { name: /Phạm Hà/ })).getByText('Hết hạn')).toBeVisible();
  });

  it('searches names without caring for marks, and a new search returns to page one', async () => {
    const rows = Array.from({ length: 45 }, (_, i) => row(i + 1));
    rows[44] = row(45, { studentName: 'Đặng Thùy Dương' });
    server.use(http.get(`${API}/courses/c1/students`, () => ok(rows)));
    renderTab();
    await screen.findByText('Học viên 01');
    expect(bodyRows()).toHaveLength(20);
    expect(screen.getByText('Trang 1 / 3 · 45 học viên')).toBeVisible();
    await userEvent.click(screen.getByRole('button', { name: 'Sau' }));
    await userEvent.click(screen.getByRole('button', { name: 'Sau' }));
    expect(bodyRows()).toHaveLength(5);
    expect(screen.getByText('Trang 3 / 3 · 45 học viên')).toBeVisible();

    await userEvent.type(screen.getByRole('searchbox', { name: 'Tìm học viên' }), 'dang thuy');
    expect(await screen.findByText('Trang 1 / 1 · 1 học viên')).toBeVisible();
    expect(bodyRows().map((r) => within(r).getAllByRole('cell')[0]!.textContent)).toEqual([
      'Đặng Thùy Dươnghv45@lumora.vn',
    ]);
  });

  it.each([
    [
      'switch off',
      false,
      'Không có học viên nào đang học. Bật "Hiện học viên cũ" để xem người đã hết hạn.',
    ],
    ['switch on', true, 'Chưa ai được cấp quyền học khoá này.'],
  ])('an empty list with the %s explains itself', async (_, turnOn, text) => {
    server.use(http.get(`${API}/courses/c1/students`, () => ok([])));
    renderTab();
    await screen.findByText('Chưa có học viên nào');
    if (turnOn) await userEvent.click(screen.getByRole('switch', { name: 'Hiện học viên cũ' }));
    expect(screen.getByText(text)).toBeVisible();
  });

  it('shows the service error with a retry', async () => {
    let fail = true;
    server.use(
      http.get(`${API}/courses/c1/students`, () =>
        fail
          ? HttpResponse.json({ success: false, message: 'Course not found' }, { status: 404 })
          : ok([row(1)]),
      ),
    );
    renderTab();
    const alert = await screen.findByRole('alert');
    fail = false;
    await userEvent.click(within(alert).getByRole('button', { name: 'Thử lại' }));
    expect(await screen.findByText('Học viên 01')).toBeVisible();
  });
});
