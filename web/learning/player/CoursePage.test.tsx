import { describe, expect, it } from 'vitest';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { API, server } from '../../test/server';
import { CoursePage } from './CoursePage';

function renderCourse() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const router = createMemoryRouter([{ path: '/learn/:courseId', element: <CoursePage /> }], {
    initialEntries: ['/learn/c1'],
  });
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
}

const refuse = (status: number, message: string) =>
  server.use(
    http.get(`${API}/me/courses/c1`, () =>
      HttpResponse.json({ statusCode: status, error: 'Forbidden', message }, { status }),
    ),
  );

describe('course page refusals', () => {
  it.each([
    ['Course has not started yet', 'Khoá học chưa bắt đầu'],
    ['Course is not published', 'Khoá học đang tạm đóng'],
    ['Course no longer exists', 'Khoá học không còn nữa'],
    ['Course access has expired', 'Quyền học đã hết hạn'],
    ['Course access is no longer valid', 'Khoá học không còn hiệu lực'],
  ])('"%s" has its own panel', async (message, title) => {
    refuse(403, message);
    renderCourse();
    expect(await screen.findByText(title)).toBeInTheDocument();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Khoá học' })).toHaveAttribute('href', '/courses');
  });

  it('any other failure shows the error panel with a retry', async () => {
    server.use(http.get(`${API}/me/courses/c1`, () => HttpResponse.error()));
    renderCourse();
    expect(await screen.findByRole('alert')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Thử lại' })).toBeInTheDocument();
  });

  it('shows the next lecture and the locked one with its reason', async () => {
    server.use(
      http.get(`${API}/me/courses/c1`, () =>
        HttpResponse.json({
          data: {
            course: {
              name: 'Thiết kế số',
              progress: { percent: 50, completedLectures: 1, totalLectures: 2 },
            },
            chapters: [
              {
                id: 'ch1',
                name: 'Mở đầu',
                progress: { percent: 50, completedLectures: 1, totalLectures: 2 },
                lectures: [
                  {
                    id: 'l1',
                    title: 'Cổng logic',
                    completed: false,
                    progressPercent: 0,
                    itemCount: 1,
                    locked: false,
                    lockReason: null,
                  },
                  {
                    id: 'l2',
                    title: 'Flip-flop',
                    completed: false,
                    progressPercent: 0,
                    itemCount: 1,
                    locked: true,
                    lockReason: {
                      kind: 'previous_lecture',
                      lectureId: 'l1',
                      lectureTitle: 'Cổng logic',
                    },
                  },
                ],
              },
            ],
          },
        }),
      ),
    );
    renderCourse();
    expect(await screen.findByRole('button', { name: /Học tiếp/ })).toBeInTheDocument();
    expect(screen.getByText('Tiếp theo', { exact: true })).toBeInTheDocument();
    expect(screen.getByText(/Chương 01 · Bài 01/)).toBeInTheDocument();
    expect(screen.getByText('Hoàn thành “Cổng logic” trước')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Flip-flop/ })).toBeDisabled();
  });
});

describe('a long outline', () => {
  const lectures = Array.from({ length: 400 }, (_, i) => ({
    id: `l${i + 1}`,
    title: i === 349 ? 'Mạch đếm đồng bộ' : `Bài học số ${i + 1}`,
    completed: false,
    progressPercent: 0,
    itemCount: 1,
    locked: false,
    lockReason: null,
  }));
  const course = {
    course: {
      name: 'Khoá dài',
      progress: { percent: 0, completedLectures: 0, totalLectures: 400 },
    },
    chapters: [
      {
        id: 'ch1',
        name: 'Chương dài',
        progress: { percent: 0, completedLectures: 0, totalLectures: 400 },
        lectures,
      },
    ],
  };

  it('renders the rows near the viewport only, and a search finds a lecture far below', async () => {
    server.use(http.get(`${API}/me/courses/c1`, () => HttpResponse.json({ data: course })));
    renderCourse();
    await screen.findByRole('button', { name: /^Bài 01\s*Bài học số 1(?!\d)/ });
    const list = screen.getAllByRole('list').find((l) => l.tagName === 'UL')!;
    const rows = within(list).getAllByRole('listitem');
    expect(rows.length).toBeGreaterThan(5);
    expect(rows.length).toBeLessThan(40);
    expect(rows[0]).toHaveAttribute('aria-setsize', '400');
    expect(rows[0]).toHaveAttribute('aria-posinset', '1');
    expect(screen.queryByText('Mạch đếm đồng bộ')).toBeNull();

    // Folded search: no diacritics typed; the lecture keeps its number in the chapter.
    await userEvent.type(screen.getByRole('searchbox', { name: 'Tìm bài giảng' }), 'mach dem');
    const found = await screen.findByRole('button', { name: /^Bài 350\s*Mạch đếm đồng bộ/ });
    expect(found.closest('li')).toHaveAttribute('aria-setsize', '1');

    await userEvent.type(screen.getByRole('searchbox', { name: 'Tìm bài giảng' }), ' xyz');
    expect(await screen.findByText('Không có bài giảng phù hợp')).toBeInTheDocument();
  });
});
