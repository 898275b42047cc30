import { render, screen } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it } from 'vitest';
import { API, server } from '../../test/server';
import { CourseDetailPage } from './CourseDetailPage';

const video = (durationSec: number) => ({
  itemType: 'video',
  title: 'Video',
  media: { durationSec, pages: null },
  exam: null,
});

function openCourse(counts: { chapterCount?: number; lectureCount?: number }) {
  server.use(
    http.get(`${API}/catalog/courses/c1`, () =>
      HttpResponse.json({
        data: {
          id: 'c1',
          title: 'Thiết kế số',
          description: null,
          thumbnailUrl: null,
          priceVnd: 0,
          publishedAt: null,
          tagIds: [],
          instructor: null,
          ...counts,
          curriculum: [
            {
              id: 'ch1',
              title: 'Mở đầu',
              priceVnd: 0,
              lectures: [{ id: 'l1', title: 'Cổng logic', priceVnd: 0, items: [video(600)] }],
            },
          ],
        },
      }),
    ),
    http.get(`${API}/me/enrollments`, () => HttpResponse.json({ data: [] })),
  );
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const router = createMemoryRouter(
    [{ path: '/courses/:courseId', element: <CourseDetailPage /> }],
    {
      initialEntries: ['/courses/c1'],
    },
  );
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
}

describe('course detail contents', () => {
  it.each([
    {
      name: 'with both counts',
      counts: { chapterCount: 1, lectureCount: 1 },
      line: '1 chương · 1 bài · 10 phút video',
      facts: ['1 chương', '1 bài giảng'],
    },
    {
      name: 'without counts',
      counts: {},
      line: '10 phút video',
      facts: [],
    },
    {
      name: 'with the lecture count only',
      counts: { lectureCount: 4 },
      line: '4 bài · 10 phút video',
      facts: ['4 bài giảng'],
    },
  ])('shows the counts the service sent: $name', async ({ counts, line, facts }) => {
    openCourse(counts);
    const gathered = (await screen.findByText('KHOÁ HỌC GỒM')).nextElementSibling as HTMLElement;
    // The contents line over the curriculum (the facts list may repeat the duration alone).
    const lines = screen.getAllByText(line).filter((el) => !gathered.contains(el));
    expect(lines).toHaveLength(1);
    expect([...gathered.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
      ...facts,
      '10 phút video',
    ]);
    expect(document.body.textContent).not.toContain('undefined');
  });
});
