import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { Toaster } from 'sonner';
import type * as Video from '../../learning/video';
import type { VideoPlayerProps } from '../../learning/video';
import type { PdfViewerProps } from '../../learning/document';
import type { LectureItem } from '../../core/contract/courses';
import { sessionStore } from '../../core/session/SessionStore';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { ItemPreviewDialog, LecturePreviewDialog } from '.';
import { PREVIEW_LOAD_LIMIT_MS } from './limit';

// The players stand in for the media elements: they show what they were asked to play.
vi.mock('../../learning/video', async (original) => ({
  ...(await original<typeof Video>()),
  VideoPlayer: ({ playback }: VideoPlayerProps) => (
    <output aria-label="Đang phát">{playback?.url}</output>
  ),
}));

vi.mock('../../learning/document/PdfDocumentView', () => ({
  default: ({ url, size }: PdfViewerProps) => (
    <output aria-label="Tài liệu">
      {url} ({size})
    </output>
  ),
}));

const ok = (data: unknown) => HttpResponse.json({ success: true, data });
const hang = () => new Promise<never>(() => {});

function item(extra: Partial<LectureItem>): LectureItem {
  return {
    id: 1,
    lectureId: 'l1',
    itemType: 'video',
    title: null,
    mediaId: null,
    mediaTitle: null,
    mediaFileName: null,
    mediaStatus: null,
    mediaDurationSec: null,
    mediaPages: null,
    quizId: null,
    quizTitle: null,
    quizQuestionCount: null,
    ...extra,
  };
}

const VIDEO = item({
  id: 1,
  itemType: 'video',
  title: 'Giới thiệu cổng logic',
  mediaId: 'm1',
  mediaTitle: 'Bài 1',
  mediaFileName: 'cong-logic.mp4',
  mediaStatus: 'ready',
});
const SLIDES = item({
  id: 2,
  itemType: 'document',
  title: 'Slide',
  mediaId: 'm2',
  mediaFileName: 'slide.pdf',
});
const QUIZ = item({ id: 3, itemType: 'quiz', title: null, quizId: 'q1', quizTitle: 'Kiểm tra 1' });
const BARE_QUIZ = item({ id: 4, itemType: 'quiz' });

function asset(extra: Record<string, unknown> = {}) {
  return {
    id: 'm1',
    type: 'video',
    title: null,
    fileName: 'cong-logic.mp4',
    status: 'ready',
    progressPct: 100,
    processingError: null,
    processingSteps: [],
    provider: 'local',
    providerLibraryId: null,
    providerAssetId: null,
    providerMeta: null,
    origin: 'app_upload',
    ownedByApp: true,
    durationSec: 60,
    sizeBytes: 1000,
    thumbnailUrl: null,
    hiddenAt: null,
    createdAt: '2026-03-01T08:00:00.000Z',
    organizationName: null,
    ...extra,
  };
}

const capabilities = (extra: Record<string, unknown> = {}) =>
  http.get(`${API}/media/capabilities`, () =>
    ok({
      videoProvider: 'local',
      fileProvider: 'local',
      players: ['native'],
      defaultPlayer: 'native',
      localVod: true,
      videoUpload: 'multipart',
      ...extra,
    }),
  );

const question = (
  id: string,
  content: string,
  answers: [string, number][],
  type = 'single_choice',
) =>
  ok({
    id,
    type,
    content,
    difficulty: 1,
    status: 'published',
    answers: answers.map(([text, position]) => ({
      id: `${id}-${position}`,
      optionKey: String(position),
      content: text,
      position,
    })),
  });

beforeEach(() => sessionStore.set(session()));
afterEach(() => {
  sessionStore.set(null);
  vi.useRealTimers();
});

function renderWith(ui: React.ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        {ui}
        <Toaster />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

function renderLecture(initialItemId?: number) {
  renderWith(
    <LecturePreviewDialog
      lectureId="l1"
      initialItemId={initialItemId}
      open
      onOpenChange={() => {}}
    />,
  );
}

function renderItem(previewed: LectureItem | null) {
  renderWith(<ItemPreviewDialog item={previewed} open onOpenChange={() => {}} />);
}

describe('lecture preview', () => {
  it('lists items by what plays, starts on the given item and switches on a click', async () => {
    server.use(
      capabilities(),
      http.get(`${API}/lectures/l1/items`, () => ok([VIDEO, SLIDES, QUIZ, BARE_QUIZ])),
      http.get(`${API}/media/m1`, () => ok(asset())),
      http.get(`${API}/media/m1/playback`, () =>
        ok({ kind: 'hls', url: 'https://cdn.example/v.m3u8' }),
      ),
      http.get(`${API}/media/m2/file-url`, () => ok({ url: '/files/slide.pdf', sizeBytes: 2048 })),
    );
    renderLecture(1);

    const list = await screen.findByRole('navigation', { name: 'Nội dung bài giảng' });
    const entries = await within(list).findAllByRole('button');
    // The video is named by its file even though the lecture gave it its own name.
    expect(entries.map((entry) => entry.textContent)).toEqual([
      'cong-logic.mp4',
      'slide.pdf',
      'Kiểm tra 1',
      'Bài kiểm tra',
    ]);
    expect(entries[0]).toHaveAttribute('aria-current', 'true');
    expect(await screen.findByRole('status', { name: 'Đang phát' })).toHaveTextContent(
      'https://cdn.example/v.m3u8',
    );

    await userEvent.click(entries[1]!);
    expect(entries[1]).toHaveAttribute('aria-current', 'true');
    expect(entries[0]).not.toHaveAttribute('aria-current');
    expect(await screen.findByRole('status', { name: 'Tài liệu' })).toHaveTextContent(
      'http://127.0.0.1:3006/files/slide.pdf (2048)',
    );
  });

  it('asks for a choice when opened without an item, and says when the lecture is empty', async () => {
    server.use(http.get(`${API}/lectures/l1/items`, () => ok([VIDEO])));
    renderLecture();
    expect(await screen.findByText('Chọn một nội dung bên trái để xem trước.')).toBeVisible();
    expect(await screen.findByRole('button', { name: 'cong-logic.mp4' })).not.toHaveAttribute(
      'aria-current',
    );
  });

  it('shows a lecture without items as empty', async () => {
    server.use(http.get(`${API}/lectures/l1/items`, () => ok([])));
    renderLecture();
    expect(await screen.findByText('Chưa có nội dung')).toBeVisible();
  });

  it('gives up on a hanging item list after the wait, and a retry loads it', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    let answer = false;
    server.use(http.get(`${API}/lectures/l1/items`, () => (answer ? ok([QUIZ]) : hang())));
    renderLecture();
    await screen.findByRole('status', { name: 'Đang tải' });
    await act(() => vi.advanceTimersByTimeAsync(PREVIEW_LOAD_LIMIT_MS - 100));
    expect(screen.queryByRole('alert')).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(200));
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Không tải được nội dung bài giảng.');

    answer = true;
    await userEvent.click(within(alert).getByRole('button', { name: 'Thử lại' }));
    expect(await screen.findByRole('button', { name: 'Kiểm tra 1' })).toBeVisible();
  });
});

describe('content viewers', () => {
  it.each([
    ['video entry', VIDEO, `${API}/media/m1`, 'Không đọc được trạng thái video.'],
    ['document address', SLIDES, `${API}/media/m2/file-url`, 'Không mở được tài liệu.'],
    ['quiz question', QUIZ, `${API}/questions/b`, 'Không tải được bài kiểm tra.'],
  ])(
    'a hanging %s shows the viewer failure after the wait',
    async (_, previewed, hangingUrl, text) => {
      vi.useFakeTimers({ shouldAdvanceTime: true });
      server.use(
        capabilities(),
        http.get(`${API}/tests/q1/questions`, () =>
          ok([
            { questionId: 'a', position: 0 },
            { questionId: 'b', position: 1 },
          ]),
        ),
        http.get(`${API}/questions/a`, () => question('a', 'Một', [])),
        http.get(hangingUrl, hang),
      );
      renderItem(previewed);
      await screen.findByRole('status', { name: 'Đang tải' });
      await act(() => vi.advanceTimersByTimeAsync(PREVIEW_LOAD_LIMIT_MS + 100));
      const alert = await screen.findByRole('alert');
      expect(alert).toHaveTextContent(text);
      expect(within(alert).getByRole('button', { name: 'Thử lại' })).toBeVisible();
    },
  );

  it.each([
    ['processing', {}, 'Video đang được xử lý — thử lại sau.'],
    ['uploading', {}, 'Video đang được xử lý — thử lại sau.'],
    [
      'failed',
      { processingError: 'ffmpeg: codec lạ' },
      'Video này xử lý thất bại nên không phát được.',
    ],
  ])('a %s video says so instead of playing', async (status, extra, text) => {
    server.use(
      capabilities(),
      http.get(`${API}/media/m1`, () => ok(asset({ status, ...extra }))),
    );
    renderItem(VIDEO);
    expect(await screen.findByText(text)).toBeVisible();
    if (status === 'failed') expect(screen.getByText('ffmpeg: codec lạ')).toBeVisible();
    expect(screen.queryByRole('status', { name: 'Đang phát' })).toBeNull();
  });

  it('sends a failed local video back to processing and reads it again', async () => {
    let status = 'failed';
    let retried = 0;
    server.use(
      capabilities(),
      http.get(`${API}/media/m1`, () => ok(asset({ status }))),
      http.post(`${API}/media/m1/retry`, () => {
        retried += 1;
        status = 'processing';
        return ok({ id: 'm1', queuePosition: 1, estimatedSeconds: 30 });
      }),
    );
    renderItem(VIDEO);
    await userEvent.click(
      await screen.findByRole('button', { name: 'Xử lý lại (không cần tải lên)' }),
    );
    expect(await screen.findByText('Đã gửi yêu cầu xử lý lại video.')).toBeVisible();
    expect(await screen.findByText('Video đang được xử lý — thử lại sau.')).toBeVisible();
    expect(retried).toBe(1);
  });

  it('offers no reprocessing for a video held elsewhere', async () => {
    server.use(
      capabilities(),
      http.get(`${API}/media/m1`, () => ok(asset({ status: 'failed', provider: 'bunny' }))),
    );
    renderItem(VIDEO);
    await screen.findByText('Video này xử lý thất bại nên không phát được.');
    expect(screen.queryByRole('button', { name: /Xử lý lại/ })).toBeNull();
  });

  it('says a ready video cannot play when the playback call fails, and retries', async () => {
    let fail = true;
    server.use(
      capabilities(),
      http.get(`${API}/media/m1`, () => ok(asset())),
      http.get(`${API}/media/m1/playback`, () =>
        fail
          ? HttpResponse.json({ success: false, message: 'boom' }, { status: 500 })
          : ok({ kind: 'hls', url: 'https://cdn.example/v.m3u8' }),
      ),
    );
    renderItem(VIDEO);
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Không phát được video.');
    fail = false;
    await userEvent.click(within(alert).getByRole('button', { name: 'Thử lại' }));
    expect(await screen.findByRole('status', { name: 'Đang phát' })).toBeVisible();
  });

  it('lets an outside-hosted video switch players in the lecture preview', async () => {
    const asked: (string | null)[] = [];
    server.use(
      capabilities({ players: ['native', 'embed'], defaultPlayer: 'embed' }),
      http.get(`${API}/lectures/l1/items`, () => ok([VIDEO])),
      http.get(`${API}/media/m1`, () => ok(asset({ provider: 'bunny' }))),
      http.get(`${API}/media/m1/playback`, ({ request }) => {
        const player = new URL(request.url).searchParams.get('player');
        asked.push(player);
        return ok({ kind: player ?? 'hls', url: `https://cdn.example/${player}` });
      }),
    );
    renderLecture(1);
    const group = await screen.findByRole('group', { name: 'Trình phát' });
    expect(await screen.findByRole('status', { name: 'Đang phát' })).toHaveTextContent('embed');
    await userEvent.click(within(group).getByRole('button', { name: 'Của ứng dụng' }));
    expect(await screen.findByRole('status', { name: 'Đang phát' })).toHaveTextContent('native');
    expect(asked).toEqual(['embed', 'native']);
  });

  it('shows quiz questions in order with lettered answers and no key', async () => {
    server.use(
      http.get(`${API}/tests/q1/questions`, () =>
        ok([
          { questionId: 'b', position: 1 },
          { questionId: 'a', position: 0 },
        ]),
      ),
      http.get(`${API}/questions/a`, () =>
        question('a', 'Cổng nào đảo tín hiệu?', [
          ['AND', 1],
          ['NOT', 0],
        ]),
      ),
      http.get(`${API}/questions/b`, () => question('b', 'Sắp xếp các bước', [], 'ordering')),
    );
    renderItem(QUIZ);
    await screen.findByText('Sắp xếp các bước');
    const dialog = screen.getByRole('dialog');
    const questions = within(dialog)
      .getAllByRole('listitem')
      .filter((block) => block.textContent?.startsWith('Câu'));
    expect(questions.map((block) => block.textContent)).toEqual([
      'Câu 1. Cổng nào đảo tín hiệu?A.NOTB.AND',
      'Câu 2. Sắp xếp các bước',
    ]);
    // The compact form leaves out the type labels.
    expect(screen.queryByText('Sắp xếp')).toBeNull();
    const link = screen.getByRole('link', { name: 'Sửa đề thi' });
    expect(link).toHaveAttribute('href', '/admin/tests/q1');
    expect(screen.getByRole('heading', { name: 'Kiểm tra 1' })).toBeVisible();
  });

  it('says a quiz has no questions', async () => {
    server.use(http.get(`${API}/tests/q1/questions`, () => ok([])));
    renderItem(QUIZ);
    expect(await screen.findByText('Đề kiểm tra chưa có câu hỏi')).toBeVisible();
  });

  it.each([
    ['a video without media', item({ itemType: 'video', mediaFileName: 'x.mp4' })],
    ['a quiz without a test', BARE_QUIZ],
  ])('%s is not ready to preview', async (_, previewed) => {
    renderItem(previewed);
    expect(await screen.findByText('Nội dung này chưa sẵn sàng')).toBeVisible();
  });

  it('titles the dialog by the display name, or a plain title without an item', () => {
    renderItem(null);
    expect(screen.getByRole('dialog', { name: 'Xem trước' })).toBeVisible();
  });
});
