import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { Toaster } from 'sonner';
import type { Course } from '../../core/contract/courses';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { courseKeys, saveCourseEdits } from './api';
import { CreateCourseDialog } from './CreateCourseDialog';
import { OverviewTab } from './OverviewTab';

const ok = (data: unknown) => HttpResponse.json({ success: true, data });
const course: Course = {
  id: 'c1',
  name: 'Vi mạch số',
  description: 'Nhập môn',
  status: 'draft',
  thumbnailUrl: '/media/covers/old.png',
  tagIds: ['t1', 't2'],
  createdAt: '2026-03-01T08:00:00.000Z',
  updatedAt: '2026-03-02T08:00:00.000Z',
};
const tagRecords: Record<string, { id: string; name: string; slug: string; color: null }> = {
  t1: { id: 't1', name: 'Điện tử', slug: 'dien-tu', color: null },
  t2: { id: 't2', name: 'Cơ bản', slug: 'co-ban', color: null },
  t3: { id: 't3', name: 'Nâng cao', slug: 'nang-cao', color: null },
};
const { tagIds: _dropped, ...courseWithoutTags } = course;

interface Sent {
  method: string;
  path: string;
  body: unknown;
}

/** A stand-in for the course calls that records what the page sends. */
function courseService(
  patchAnswer: (body: Record<string, unknown>) => unknown = (body) => ({
    ...courseWithoutTags,
    ...body,
  }),
) {
  const sent: Sent[] = [];
  const record = async (request: Request) => {
    const body: unknown = request.method === 'GET' ? undefined : await request.json();
    sent.push({ method: request.method, path: new URL(request.url).pathname, body });
    return body as Record<string, unknown>;
  };
  server.use(
    http.get(`${API}/tags/:tagId`, ({ params }) => ok(tagRecords[params.tagId as string])),
    http.get(`${API}/tags`, () => ok(Object.values(tagRecords))),
    http.get(`${API}/courses/c1/chapters`, () => ok([])),
    http.patch(`${API}/courses/c1`, async ({ request }) => ok(patchAnswer(await record(request)))),
    http.put(`${API}/courses/c1/tags`, async ({ request }) => {
      const body = (await record(request)) as { tagIds: string[] };
      return ok(body.tagIds.map((id) => tagRecords[id]));
    }),
    http.post(`${API}/courses`, async ({ request }) => {
      await record(request);
      return ok({ ...course, id: 'c2' });
    }),
    http.post(`${API}/media/upload`, () => ok({ id: 'm1', url: '/media/covers/new.png' })),
  );
  return sent;
}

afterEach(() => sessionStore.set(null));

/** The overview fed from the course cache, as the course page feeds it. */
function CachedOverview() {
  const cached = useQuery({
    queryKey: courseKeys.one('c1'),
    queryFn: () => course,
    staleTime: Infinity,
  });
  return cached.data ? <OverviewTab course={cached.data} /> : null;
}

function renderWith(ui: React.ReactNode) {
  sessionStore.set(session());
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  client.setQueryData(courseKeys.one('c1'), course);
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter>{ui}</MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
  return client;
}

describe('saveCourseEdits', () => {
  const base = { name: ' Vi mạch số ', description: '', cover: '/media/covers/old.png' };
  it.each([
    {
      what: 'only the tags changed: details patched, then tags replaced',
      values: { ...base, tagIds: ['t1', 't3'] },
      calls: [
        ['PATCH', { name: 'Vi mạch số', description: null }],
        ['PUT', { tagIds: ['t1', 't3'] }],
      ],
      tagIds: ['t1', 't3'],
    },
    {
      what: 'same tags in another order: no tag call, tags kept though the answer lacks them',
      values: { ...base, tagIds: ['t2', 't1'] },
      calls: [['PATCH', { name: 'Vi mạch số', description: null }]],
      tagIds: ['t1', 't2'],
    },
    {
      what: 'cover removed: sent as null',
      values: { ...base, cover: '', tagIds: ['t1', 't2'] },
      calls: [['PATCH', { name: 'Vi mạch số', description: null, thumbnailUrl: null }]],
      tagIds: ['t1', 't2'],
    },
    {
      what: 'cover replaced, description trimmed',
      values: { ...base, description: ' Mới ', cover: '/x.png', tagIds: ['t1', 't2'] },
      calls: [['PATCH', { name: 'Vi mạch số', description: 'Mới', thumbnailUrl: '/x.png' }]],
      tagIds: ['t1', 't2'],
    },
  ])('$what', async ({ values, calls, tagIds }) => {
    const sent = courseService();
    const saved = await saveCourseEdits(course, values);
    expect(sent.map(({ method, body }) => [method, body])).toEqual(calls);
    expect(saved.tagIds).toEqual(tagIds);
  });
});

describe('edit dialog', () => {
  it('saves from the overview and the card keeps its tags when the answer has none', async () => {
    const sent = courseService();
    renderWith(<CachedOverview />);
    expect(await screen.findByText('Cơ bản')).toBeVisible();
    await userEvent.click(screen.getByRole('button', { name: 'Sửa' }));
    const dialog = await screen.findByRole('dialog', { name: 'Sửa thông tin khoá học' });
    const name = within(dialog).getByRole('textbox', { name: /Tên khoá học/ });
    expect(name).toHaveValue('Vi mạch số');
    await userEvent.clear(name);
    expect(within(dialog).getByRole('button', { name: 'Lưu thông tin' })).toBeDisabled();
    await userEvent.type(name, 'Vi mạch số 2');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu thông tin' }));
    expect(await screen.findByText('Đã lưu khoá học.')).toBeVisible();
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(sent).toHaveLength(1);
    expect(screen.getByRole('heading', { name: 'Vi mạch số 2' })).toBeVisible();
    expect(screen.getByText('Điện tử')).toBeVisible();
    expect(screen.queryByText('Chưa có thẻ')).toBeNull();
  });

  it('shows a failed save inside the dialog and keeps what was typed', async () => {
    courseService();
    server.use(
      http.patch(`${API}/courses/c1`, () =>
        HttpResponse.json({ message: 'Tên khoá học đã tồn tại.' }, { status: 409 }),
      ),
    );
    renderWith(<CachedOverview />);
    await userEvent.click(screen.getByRole('button', { name: 'Sửa' }));
    const dialog = await screen.findByRole('dialog');
    await userEvent.type(within(dialog).getByRole('textbox', { name: /Mô tả/ }), ' thêm');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu thông tin' }));
    expect(await within(dialog).findByText('Tên khoá học đã tồn tại.')).toBeVisible();
    expect(within(dialog).getByRole('textbox', { name: /Mô tả/ })).toHaveValue('Nhập môn thêm');
  });
});

describe('create dialog', () => {
  it('sends the cover and chosen tags, and leaves out an empty description', async () => {
    const sent = courseService();
    renderWith(<CreateCourseDialog open onOpenChange={() => undefined} />);
    const dialog = await screen.findByRole('dialog', { name: 'Tạo khoá học' });
    const create = within(dialog).getByRole('button', { name: 'Tạo khoá học' });
    expect(create).toBeDisabled();
    await userEvent.type(within(dialog).getByRole('textbox', { name: /Tên khoá học/ }), ' Mạch ');
    const file = new File(['x'], 'bia.png', { type: 'image/png' });
    await userEvent.upload(within(dialog).getByLabelText('Tệp ảnh bìa'), file);
    await within(dialog).findByRole('img', { name: 'Ảnh bìa khoá học' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'Thêm thẻ' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Nâng cao' }));
    await userEvent.keyboard('{Escape}');
    await within(dialog).findByRole('button', { name: 'Gỡ thẻ Nâng cao' });
    await userEvent.click(create);
    expect(await screen.findByText('Đã tạo khoá học.')).toBeVisible();
    expect(sent).toEqual([
      {
        method: 'POST',
        path: '/api/v1/courses',
        body: { name: 'Mạch', thumbnailUrl: '/media/covers/new.png', tagIds: ['t3'] },
      },
    ]);
  });
});

describe('create dialog while a cover uploads', () => {
  it('holds the save until the cover is in, so the course is not made without it', async () => {
    courseService();
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    server.use(
      http.post(`${API}/media/upload`, async () => {
        await held;
        return ok({ id: 'm1', url: '/media/covers/new.png' });
      }),
    );
    renderWith(<CreateCourseDialog open onOpenChange={() => undefined} />);
    const dialog = await screen.findByRole('dialog', { name: 'Tạo khoá học' });
    await userEvent.type(within(dialog).getByRole('textbox', { name: /Tên khoá học/ }), 'Mạch');
    const file = new File(['x'], 'bia.png', { type: 'image/png' });
    await userEvent.upload(within(dialog).getByLabelText('Tệp ảnh bìa'), file);
    expect(await within(dialog).findByText('Đang tải ảnh lên…')).toBeVisible();
    expect(within(dialog).getByRole('button', { name: 'Tạo khoá học' })).toBeDisabled();
    release();
    await within(dialog).findByRole('img', { name: 'Ảnh bìa khoá học' });
    expect(within(dialog).getByRole('button', { name: 'Tạo khoá học' })).toBeEnabled();
  });
});

describe('cover panel', () => {
  function bigFile(size: number) {
    const file = new File(['x'], 'bia.png', { type: 'image/png' });
    Object.defineProperty(file, 'size', { value: size });
    return file;
  }

  it('refuses an oversize file without sending anything', async () => {
    const sent = courseService();
    renderWith(<CachedOverview />);
    await userEvent.upload(screen.getByLabelText('Tệp ảnh bìa'), bigFile(5_242_881));
    expect(await screen.findByText('Ảnh bìa tối đa 5 MB.')).toBeVisible();
    expect(sent).toEqual([]);
  });

  it('uploads a new cover and patches it with the unchanged name; "Gỡ" patches null', async () => {
    const sent = courseService();
    const client = renderWith(<CachedOverview />);
    await userEvent.upload(screen.getByLabelText('Tệp ảnh bìa'), bigFile(100));
    expect(await screen.findByText('Đã đổi ảnh bìa.')).toBeVisible();
    await userEvent.click(screen.getByRole('button', { name: 'Gỡ' }));
    expect(await screen.findByText('Đã gỡ ảnh bìa.')).toBeVisible();
    expect(sent.map(({ body }) => body)).toEqual([
      { name: 'Vi mạch số', thumbnailUrl: '/media/covers/new.png' },
      { thumbnailUrl: null },
    ]);
    // The answers carry no tags: the stored course keeps the ones it had.
    expect(client.getQueryData<Course>(courseKeys.one('c1'))).toMatchObject({
      thumbnailUrl: null,
      tagIds: ['t1', 't2'],
    });
  });
});

describe('outline', () => {
  const item = (id: number, itemType: 'video' | 'document' | 'quiz', extra: object = {}) => ({
    id,
    lectureId: 'l1',
    itemType,
    title: null,
    mediaId: itemType === 'quiz' ? null : `m${id}`,
    mediaTitle: null,
    mediaFileName: null,
    mediaStatus: itemType === 'quiz' ? null : 'ready',
    mediaDurationSec: null,
    mediaPages: null,
    quizId: itemType === 'quiz' ? `q${id}` : null,
    quizTitle: null,
    quizQuestionCount: null,
    ...extra,
  });

  it('shows the kinds a lecture holds in a fixed order, and its items with their details', async () => {
    courseService();
    server.use(
      http.get(`${API}/courses/c1/chapters`, () =>
        ok([
          { id: 'h1', courseId: 'c1', name: 'Cổng', description: null, priceVnd: 0, tagIds: [] },
        ]),
      ),
      http.get(`${API}/chapters/h1/lectures`, () =>
        ok(
          ['AND', 'OR'].map((title, n) => ({
            id: `l${n + 1}`,
            chapterId: 'h1',
            title,
            description: null,
            priceVnd: 0,
            tagIds: [],
          })),
        ),
      ),
      http.get(`${API}/lectures/l1/items`, () =>
        ok([
          item(1, 'quiz', { quizTitle: 'Kiểm tra nhanh', quizQuestionCount: 10 }),
          item(2, 'video', { mediaTitle: 'Bài giảng AND', mediaDurationSec: 3605 }),
          item(3, 'quiz', { title: 'Ôn tập' }),
          item(4, 'document', { mediaFileName: 'and.pdf', mediaPages: 12 }),
        ]),
      ),
      http.get(`${API}/lectures/l2/items`, () => ok([])),
      http.get(`${API}/tests/:id/questions`, () => ok([])),
    );
    renderWith(<CachedOverview />);
    const and = await screen.findByRole('button', { name: /Bài 01 AND/ });
    await waitFor(() =>
      expect(
        within(and)
          .getAllByRole('img')
          .map((icon) => icon.getAttribute('aria-label')),
      ).toEqual(['Video', 'PDF', 'Bài kiểm tra']),
    );
    expect(await screen.findByRole('button', { name: /Bài 02 OR Chưa có nội dung/ })).toBeVisible();
    await userEvent.click(and);
    expect(await screen.findByRole('button', { name: /Kiểm tra nhanh 10 câu/ })).toBeVisible();
    expect(screen.getByRole('button', { name: /Bài giảng AND 1h 5s/ })).toBeVisible();
    expect(screen.getByRole('button', { name: /and\.pdf 12 trang/ })).toBeVisible();
    await userEvent.click(screen.getByRole('button', { name: /Ôn tập/ }));
    expect(await screen.findByRole('dialog', { name: 'Ôn tập' })).toBeVisible();
  });
});
