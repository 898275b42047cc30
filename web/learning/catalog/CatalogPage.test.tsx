import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { INVALID_ANSWER_MESSAGE } from '../../core/api';
import { API, server } from '../../test/server';
import { CatalogPage } from './CatalogPage';

const course = {
  id: 'c1',
  title: 'Thiết kế số',
  description: null,
  thumbnailUrl: null,
  priceVnd: 0,
  chapterCount: 1,
  lectureCount: 2,
  publishedAt: '2026-01-05T00:00:00Z',
  tagIds: [],
  instructor: null,
};

const broken: [string, () => Response][] = [
  [
    'an HTML page',
    () =>
      new HttpResponse('<html>Đăng nhập Wi-Fi</html>', {
        headers: { 'Content-Type': 'text/html' },
      }),
  ],
  ['an empty body', () => new HttpResponse(null, { status: 200 })],
  [
    'cut-off JSON',
    () => new HttpResponse('{"data":[{"id"', { headers: { 'Content-Type': 'application/json' } }),
  ],
  ['the wrong shape', () => HttpResponse.json({ data: { courses: 'none' } })],
];

function openCatalog(
  unusable: 'catalog' | 'grants' | null,
  answer: () => Response = () => HttpResponse.json({ data: [] }),
  courses: object[] = [course],
) {
  let healed = false;
  const good = {
    catalog: ({ request }: { request: Request }) => {
      // Pages of a hundred, as the service sends them.
      const page = Number(new URL(request.url).searchParams.get('page') ?? 1);
      return HttpResponse.json({ data: courses.slice((page - 1) * 100, page * 100) });
    },
    grants: () => HttpResponse.json({ data: [] }),
  };
  server.use(
    http.get(`${API}/catalog/courses`, ({ request }) =>
      unusable === 'catalog' && !healed ? answer() : good.catalog({ request }),
    ),
    http.get(`${API}/me/enrollments`, () =>
      unusable === 'grants' && !healed ? answer() : good.grants(),
    ),
    http.get(`${API}/me/progress`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/catalog/tags`, () => HttpResponse.json({ data: [] })),
  );
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const router = createMemoryRouter([{ path: '/courses', element: <CatalogPage /> }], {
    initialEntries: ['/courses'],
  });
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  return { heal: () => (healed = true) };
}

describe('catalog with an answer it cannot use', () => {
  it.each(
    (['catalog', 'grants'] as const).flatMap((which) =>
      broken.map(([name, answer]) => [which, name, answer] as const),
    ),
  )(
    'the %s read answering %s shows an error with retry, not "no courses"',
    async (which, _n, answer) => {
      vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      const { heal } = openCatalog(which, answer);
      const alert = await screen.findByRole('alert');
      expect(alert).toHaveTextContent(INVALID_ANSWER_MESSAGE);
      expect(screen.queryByText('Chưa có khoá học nào')).toBeNull();
      heal();
      await userEvent.click(screen.getByRole('button', { name: 'Thử lại' }));
      expect(await screen.findByText('Thiết kế số')).toBeInTheDocument();
      expect(screen.queryByRole('alert')).toBeNull();
    },
  );
});

describe('a catalog of two thousand courses', () => {
  const many = Array.from({ length: 2000 }, (_, i) => ({
    ...course,
    id: `c${i + 1}`,
    title: i === 1500 ? 'Kiểm thử DFT nâng cao' : `Khoá học số ${i + 1}`,
    publishedAt: `2026-01-01T00:00:00Z`,
    instructor: i === 10 ? { fullName: 'Trần Đức Minh' } : null,
  }));

  it('reads every page, renders a window of cards, and searches titles and teachers folded', async () => {
    openCatalog(null, undefined, many);
    const list = await screen.findByRole('list', { name: 'Danh sách khoá học' });
    const cards = within(list).getAllByRole('listitem');
    expect(cards[0]).toHaveAttribute('aria-setsize', '2000');
    expect(cards[0]).toHaveAttribute('aria-posinset', '1');
    expect(cards.length).toBeLessThan(40);

    const search = screen.getByRole('searchbox', { name: 'Tìm khoá học' });
    await userEvent.type(search, 'kiem thu dft');
    expect(await screen.findByText('Kiểm thử DFT nâng cao')).toBeInTheDocument();
    expect(within(list).getAllByRole('listitem')).toHaveLength(1);

    await userEvent.clear(search);
    await userEvent.type(search, 'duc minh');
    expect(await screen.findByText('Khoá học số 11')).toBeInTheDocument();
  });
});
