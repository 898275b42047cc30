import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { Toaster } from 'sonner';
import type { Chapter, Course, Lecture } from '../../core/contract/courses';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { ContentTab } from './ContentTab';
import { saveChapter, saveLecture } from './contentApi';
import { CreateLectureDialog } from './contentDialogs';

const ok = (data: unknown) => HttpResponse.json({ success: true, data });
const failure = (status: number, message: string) =>
  HttpResponse.json({ success: false, message }, { status });

const course: Course = {
  id: 'c1',
  name: 'Vi mạch số',
  description: null,
  status: 'draft',
  thumbnailUrl: null,
  tagIds: [],
  createdAt: '2026-03-01T08:00:00.000Z',
  updatedAt: '2026-03-02T08:00:00.000Z',
};
const chapter = (id: string, name: string, extra: Partial<Chapter> = {}): Chapter => ({
  id,
  courseId: 'c1',
  name,
  description: null,
  priceVnd: 0,
  tagIds: [],
  ...extra,
});
const lecture = (id: string, chapterId: string, title: string, extra: Partial<Lecture> = {}) => ({
  id,
  chapterId,
  title,
  description: null,
  priceVnd: 0,
  tagIds: [],
  ...extra,
});

interface Sent {
  method: string;
  path: string;
  body: unknown;
}

/** A small stand-in that keeps chapters and lectures and records every write and unlock read. */
function contentService(status: Course['status'] = 'draft') {
  let chapters = [chapter('h1', 'Logic tổ hợp'), chapter('h2', 'Logic tuần tự')];
  const lectures: Record<string, Lecture[]> = {
    h1: [lecture('l1', 'h1', 'Đại số Boole'), lecture('l2', 'h1', 'Bìa Karnaugh')],
    h2: [lecture('l3', 'h2', 'Flip-flop')],
  };
  const sent: Sent[] = [];
  const counts = { unlock: 0 };
  const record = async (request: Request) => {
    const text = await request.text();
    const body: unknown = text ? JSON.parse(text) : undefined;
    sent.push({ method: request.method, path: new URL(request.url).pathname.slice(7), body });
    return body as Record<string, unknown>;
  };
  const fail = { lectureOrder: false };
  server.use(
    http.get(`${API}/courses/c1`, () => ok({ ...course, status })),
    http.get(`${API}/courses/c1/chapters`, () => ok(chapters)),
    http.get(`${API}/chapters/:id/lectures`, ({ params }) =>
      ok(lectures[params.id as string] ?? []),
    ),
    http.get(`${API}/lectures/:id/items`, () => ok([])),
    http.get(`${API}/courses/c1/unlock-settings`, () => {
      counts.unlock += 1;
      return failure(404, 'Không có.');
    }),
    http.put(`${API}/courses/c1/chapters/order`, async ({ request }) => {
      const { orderedIds } = (await record(request)) as { orderedIds: string[] };
      chapters = orderedIds.map((id) => chapters.find((c) => c.id === id)!);
      return ok(null);
    }),
    http.put(`${API}/chapters/:id/lectures/order`, async ({ request }) => {
      await record(request);
      return fail.lectureOrder ? failure(409, 'Thứ tự đã đổi ở nơi khác.') : ok(null);
    }),
    http.post(`${API}/chapters`, async ({ request }) => {
      const body = await record(request);
      chapters = [...chapters, chapter('h9', body.name as string)];
      return ok(chapters[chapters.length - 1]);
    }),
    http.delete(`${API}/chapters/:id`, async ({ request, params }) => {
      await record(request);
      chapters = chapters.filter((c) => c.id !== params.id);
      return ok(null);
    }),
    http.post(`${API}/lectures`, async ({ request }) => {
      const body = await record(request);
      return ok(lecture('l9', body.chapterId as string, `${body.title as string} (mới)`));
    }),
    http.patch(`${API}/lectures/:id`, async ({ request, params }) => {
      const body = await record(request);
      return ok(lecture(params.id as string, 'h1', body.title as string));
    }),
    http.put(`${API}/lectures/:id/tags`, async ({ request }) => ok(await record(request))),
    http.patch(`${API}/chapters/:id`, async ({ request }) => ok(await record(request))),
  );
  return { sent, counts, fail };
}

afterEach(() => sessionStore.set(null));

function renderTab(status: Course['status'] = 'draft') {
  sessionStore.set(session());
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter>
          <ContentTab course={{ ...course, status }} />
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

const chapterTitles = () =>
  screen.getAllByRole('heading', { level: 3 }).map((heading) => heading.textContent);

async function moveWithKeys(handle: string, keys: string) {
  const grip = await screen.findByRole('button', { name: handle });
  grip.focus();
  await userEvent.keyboard(`[Space]${keys}[Space]`);
}

// Whole-tab renders are slow on a busy machine; the default time-out is too tight for them.
describe('content tab', { timeout: 15_000 }, () => {
  it('numbers chapters and lectures, and a keyboard move sends every chapter id in the new order', async () => {
    const { sent, counts } = contentService();
    renderTab();
    expect(await screen.findByText('Chương (2)')).toBeVisible();
    expect(await screen.findByText('CHƯƠNG 02')).toBeVisible();
    expect(await screen.findByText('2 bài giảng')).toBeVisible();
    const first = screen.getByRole('region', { name: 'CHƯƠNG 01 Logic tổ hợp' });
    expect(within(first).getByText('Bài 02')).toBeVisible();
    const unlockReads = counts.unlock;
    await moveWithKeys('Kéo để sắp xếp Logic tuần tự', '[ArrowUp]');
    expect(chapterTitles()).toEqual(['Logic tuần tự', 'Logic tổ hợp']);
    await waitFor(() =>
      expect(sent).toEqual([
        { method: 'PUT', path: '/courses/c1/chapters/order', body: { orderedIds: ['h2', 'h1'] } },
      ]),
    );
    // The structure changed: the unlock configuration is read again.
    await waitFor(() => expect(counts.unlock).toBeGreaterThan(unlockReads));
    expect(screen.getByText('CHƯƠNG 01').closest('section')).toHaveAccessibleName(
      'CHƯƠNG 01 Logic tuần tự',
    );
  });

  it('sends nothing when a row is dropped where it was', async () => {
    const { sent } = contentService();
    renderTab();
    await moveWithKeys('Kéo để sắp xếp Bìa Karnaugh', '[ArrowUp][ArrowDown]');
    expect(sent).toEqual([]);
  });

  it('a refused lecture order is reported and undone by the fresh list', async () => {
    const { sent, fail } = contentService();
    fail.lectureOrder = true;
    renderTab();
    await moveWithKeys('Kéo để sắp xếp Bìa Karnaugh', '[ArrowUp]');
    expect(await screen.findByText('Thứ tự đã đổi ở nơi khác.')).toBeVisible();
    expect(sent).toEqual([
      { method: 'PUT', path: '/chapters/h1/lectures/order', body: { orderedIds: ['l2', 'l1'] } },
    ]);
    const first = screen.getByRole('region', { name: 'CHƯƠNG 01 Logic tổ hợp' });
    await waitFor(() =>
      expect(
        within(first)
          .getAllByRole('button', { name: /^Kéo để sắp xếp/ })
          .slice(1),
      ).toEqual([
        within(first).getByRole('button', { name: 'Kéo để sắp xếp Đại số Boole' }),
        within(first).getByRole('button', { name: 'Kéo để sắp xếp Bìa Karnaugh' }),
      ]),
    );
  });

  it.each([
    ['Vui lòng nhập tên chương', '   ', ''],
    ['Tối đa 255 ký tự', 'a'.repeat(256), ''],
    ['Tối đa 2000 ký tự', 'Chương mới', 'b'.repeat(2001)],
  ])('the chapter dialog shows %#: %s, and sends nothing', async (message, name, description) => {
    const { sent } = contentService();
    renderTab();
    await userEvent.click(await screen.findByRole('button', { name: 'Thêm chương' }));
    const dialog = await screen.findByRole('dialog', { name: 'Tạo chương mới' });
    // Pasted: typing hundreds of characters one by one takes seconds.
    await userEvent.click(within(dialog).getByRole('textbox', { name: /Tên chương/ }));
    await userEvent.paste(name);
    if (description) {
      await userEvent.click(within(dialog).getByRole('textbox', { name: /Mô tả/ }));
      await userEvent.paste(description);
    }
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo chương' }));
    expect(await within(dialog).findByText(message)).toBeVisible();
    expect(sent).toEqual([]);
  });

  it('creates a chapter and refreshes the chapters and the unlock configuration', async () => {
    const { sent, counts } = contentService();
    renderTab();
    await screen.findByText('CHƯƠNG 02');
    const unlockReads = counts.unlock;
    await userEvent.click(screen.getByRole('button', { name: 'Thêm chương' }));
    const dialog = await screen.findByRole('dialog', { name: 'Tạo chương mới' });
    await userEvent.type(within(dialog).getByRole('textbox', { name: /Tên chương/ }), ' Bộ nhớ ');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo chương' }));
    expect(await screen.findByText('Đã tạo chương.')).toBeVisible();
    expect(await screen.findByText('CHƯƠNG 03')).toBeVisible();
    expect(sent[0]).toEqual({
      method: 'POST',
      path: '/chapters',
      body: { courseId: 'c1', name: 'Bộ nhớ', priceVnd: 0, tagIds: [] },
    });
    await waitFor(() => expect(counts.unlock).toBeGreaterThan(unlockReads));
  });

  it('deletes a chapter of a draft after asking', async () => {
    const { sent } = contentService();
    renderTab();
    await userEvent.click(
      await screen.findByRole('button', { name: 'Thao tác cho Logic tuần tự' }),
    );
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Xoá' }));
    const confirm = await screen.findByRole('alertdialog', { name: 'Xoá chương?' });
    expect(confirm).toHaveTextContent('"Logic tuần tự" và các bài giảng bên trong sẽ bị xoá.');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Xoá chương' }));
    expect(await screen.findByText('Đã xoá chương.')).toBeVisible();
    await waitFor(() => expect(screen.queryByText('CHƯƠNG 02')).toBeNull());
    expect(sent).toEqual([{ method: 'DELETE', path: '/chapters/h2', body: undefined }]);
  });

  it('offers no deletion while the course is published', async () => {
    contentService('published');
    renderTab('published');
    await userEvent.click(await screen.findByRole('button', { name: 'Thao tác cho Flip-flop' }));
    const entry = await screen.findByRole('menuitem', { name: /Xoá/ });
    expect(entry).toHaveAttribute('aria-disabled', 'true');
    expect(entry).toHaveTextContent('Thu hồi khoá học trước khi xoá bài giảng.');
    // The course's last lecture has no gate to set.
    expect(screen.queryByRole('menuitem', { name: 'Điều kiện mở bài sau' })).toBeNull();
  });

  it('creates a lecture in its chapter and names it from the answer', async () => {
    const { sent } = contentService();
    renderTab();
    const second = await screen.findByRole('region', { name: 'CHƯƠNG 02 Logic tuần tự' });
    await userEvent.click(await within(second).findByRole('button', { name: 'Thêm bài giảng' }));
    const dialog = await screen.findByRole('dialog', { name: 'Tạo bài giảng' });
    await userEvent.type(within(dialog).getByRole('textbox', { name: /Tên bài giảng/ }), 'Latch');
    await userEvent.type(within(dialog).getByRole('textbox', { name: /Mô tả/ }), '  ');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo bài giảng' }));
    expect(await screen.findByText('Đã tạo bài giảng "Latch (mới)".')).toBeVisible();
    expect(sent).toEqual([
      { method: 'POST', path: '/lectures', body: { chapterId: 'h2', title: 'Latch' } },
    ]);
  });
});

describe('chapter and lecture saves', () => {
  const base = { name: 'Tên', description: '', tagIds: [] as string[] };
  it.each([
    {
      what: 'a new chapter leaves out an empty description and starts at price 0',
      run: () => saveChapter('c1', null, { ...base, tagIds: ['t1'] }),
      calls: [['POST', { courseId: 'c1', name: 'Tên', priceVnd: 0, tagIds: ['t1'] }]],
    },
    {
      what: 'a changed chapter keeps its price and sends the description as typed',
      run: () =>
        saveChapter('c1', chapter('h1', 'Cũ', { priceVnd: 50_000 }), {
          ...base,
          description: ' mô tả ',
        }),
      calls: [['PATCH', { name: 'Tên', description: ' mô tả ', priceVnd: 50_000, tagIds: [] }]],
    },
    {
      what: 'a lecture with the same tags in another order makes no tag call',
      run: () =>
        saveLecture(lecture('l1', 'h1', 'Cũ', { tagIds: ['a', 'b'], priceVnd: 7 }), {
          ...base,
          name: ' Tên ',
          tagIds: ['b', 'a'],
        }),
      calls: [['PATCH', { title: ' Tên ', description: null, priceVnd: 7 }]],
    },
    {
      what: 'a lecture that gained a tag replaces its tags',
      run: () =>
        saveLecture(lecture('l1', 'h1', 'Cũ', { tagIds: ['a'] }), { ...base, tagIds: ['b'] }),
      calls: [
        ['PATCH', { title: 'Tên', description: null, priceVnd: 0 }],
        ['PUT', { tagIds: ['b'] }],
      ],
    },
  ])('$what', async ({ run, calls }) => {
    const { sent } = contentService();
    await run();
    expect(sent.map(({ method, body }) => [method, body])).toEqual(calls);
  });
});

describe('create-lecture dialog without a chapter', { timeout: 15_000 }, () => {
  it('asks for a chapter, which waits for a course', async () => {
    const { sent } = contentService();
    server.use(
      http.get(`${API}/courses`, ({ request }) => {
        const name = new URL(request.url).searchParams.get('name');
        return ok(name === 'zzz' ? [] : [course]);
      }),
    );
    sessionStore.set(session());
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    render(
      <QueryClientProvider client={client}>
        <TooltipProvider>
          <CreateLectureDialog open onOpenChange={() => undefined} />
        </TooltipProvider>
      </QueryClientProvider>,
    );
    const dialog = await screen.findByRole('dialog', { name: 'Tạo bài giảng' });
    const chapterField = within(dialog).getByRole('combobox', { name: /Chương/ });
    expect(chapterField).toBeDisabled();
    expect(chapterField).toHaveTextContent('Chọn khoá học trước');
    await userEvent.type(within(dialog).getByRole('textbox', { name: /Tên bài giảng/ }), 'Latch');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo bài giảng' }));
    expect(await within(dialog).findByText('Vui lòng chọn chương')).toBeVisible();
    expect(sent).toEqual([]);
    await userEvent.click(within(dialog).getByRole('combobox', { name: /Khoá học/ }));
    await userEvent.type(await screen.findByPlaceholderText('Tìm kiếm'), 'zzz');
    expect(await screen.findByText('Không tìm thấy khoá học.')).toBeVisible();
    await userEvent.clear(screen.getByPlaceholderText('Tìm kiếm'));
    await userEvent.click(await screen.findByRole('option', { name: 'Vi mạch số' }));
    await waitFor(() => expect(chapterField).toBeEnabled());
    expect(chapterField).toHaveTextContent('Chọn chương…');
    await userEvent.click(chapterField);
    await userEvent.click(await screen.findByRole('option', { name: 'Logic tuần tự' }));
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo bài giảng' }));
    await waitFor(() =>
      expect(sent).toEqual([
        { method: 'POST', path: '/lectures', body: { chapterId: 'h2', title: 'Latch' } },
      ]),
    );
  });
});
