import { beforeEach, describe, expect, it } from 'vitest';
import { useState } from 'react';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes } from 'react-router';
import { Toaster } from 'sonner';
import type { MediaAsset } from '../../core/contract/media';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { AddMediaDialog, type MediaItemKind } from './AddMediaDialog';
import { AddQuizDialog } from './AddQuizDialog';

const ok = (data: unknown, status = 200) => HttpResponse.json({ success: true, data }, { status });
const failure = (status: number, message: string) => HttpResponse.json({ message }, { status });

const entry = (over: Partial<MediaAsset>): MediaAsset => ({
  id: 'm1',
  type: 'video',
  title: null,
  fileName: 'bai-1.mp4',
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
  durationSec: 125,
  sizeBytes: 1000,
  thumbnailUrl: null,
  hiddenAt: null,
  createdAt: '2026-03-01T08:00:00.000Z',
  organizationName: null,
  ...over,
});

let added: unknown[];

beforeEach(() => {
  added = [];
  server.use(
    http.get(`${API}/media/capabilities`, () =>
      ok({
        videoProvider: 'local',
        fileProvider: 'local',
        players: ['native'],
        defaultPlayer: 'native',
        localVod: true,
        videoUpload: 'multipart',
      }),
    ),
    http.post(`${API}/lectures/:lectureId/items`, async ({ request, params }) => {
      added.push({ lectureId: params.lectureId, ...((await request.json()) as object) });
      return ok({}, 201);
    }),
  );
});

function wrap(ui: React.ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={['/here']}>
          <Routes>
            <Route path="/here" element={ui} />
            <Route path="/admin/tests/new" element={<p>trang tạo đề</p>} />
          </Routes>
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

function MediaHost({ kind, file }: { kind: MediaItemKind; file?: File }) {
  return (
    <ClosableHost>
      {(open, close) => (
        <AddMediaDialog
          lectureId="l1"
          kind={open ? kind : null}
          initialFile={file}
          onClose={close}
        />
      )}
    </ClosableHost>
  );
}

function ClosableHost({
  children,
}: {
  children: (open: boolean, close: () => void) => React.ReactNode;
}) {
  const [open, setOpen] = useState(true);
  return (
    <>
      {!open && <p>đã đóng</p>}
      {children(open, () => setOpen(false))}
    </>
  );
}

const fileInput = () =>
  within(screen.getByRole('dialog')).getByText(
    (_text, node) => node instanceof HTMLInputElement && node.type === 'file',
  ) as HTMLInputElement;

describe('adding media to a lecture', () => {
  it('offers only ready library entries and attaches the one picked', async () => {
    const searches: (string | null)[] = [];
    server.use(
      http.get(`${API}/media`, ({ request }) => {
        const url = new URL(request.url);
        searches.push(`${url.searchParams.get('type')}|${url.searchParams.get('limit')}`);
        return ok([
          entry({ id: 'm1', title: 'Mở đầu' }),
          entry({ id: 'm2', title: 'Đang xử lý dở', status: 'processing', progressPct: 40 }),
        ]);
      }),
    );
    wrap(<MediaHost kind="video" />);
    const dialog = await screen.findByRole('dialog', { name: 'Thêm video' });
    const busy = await within(dialog).findByRole('button', { name: /Đang xử lý dở/ });
    expect(busy).toBeDisabled();
    expect(busy).toHaveTextContent('Đang xử lý 40%');
    await userEvent.click(within(dialog).getByRole('button', { name: /Mở đầu/ }));
    expect(await screen.findByText('đã đóng')).toBeInTheDocument();
    expect(added).toEqual([{ lectureId: 'l1', itemType: 'video', mediaId: 'm1' }]);
    expect(searches[0]).toBe('video|50');
  });

  it('shows why a picked entry could not be attached, without offering a rerun', async () => {
    server.use(
      http.get(`${API}/media`, () => ok([entry({ id: 'm1', title: 'Mở đầu' })])),
      http.post(`${API}/lectures/:lectureId/items`, () =>
        failure(409, 'Tệp đã có trong bài giảng.'),
      ),
    );
    wrap(<MediaHost kind="video" />);
    const dialog = await screen.findByRole('dialog', { name: 'Thêm video' });
    await userEvent.click(await within(dialog).findByRole('button', { name: /Mở đầu/ }));
    expect(await within(dialog).findByText('Tệp đã có trong bài giảng.')).toBeVisible();
    expect(within(dialog).queryByRole('button', { name: 'Chạy lại xử lý' })).toBeNull();
    expect(within(dialog).getByRole('button', { name: 'Chọn tệp khác' })).toBeVisible();
    expect(screen.queryByText('đã đóng')).toBeNull();
  });

  it('refuses a file of the wrong kind before sending anything', async () => {
    server.use(http.get(`${API}/media`, () => ok([])));
    wrap(<MediaHost kind="document" />);
    await screen.findByText('Không có kết quả.');
    await userEvent.upload(fileInput(), new File(['x'], 'bai.mp4', { type: 'video/mp4' }), {
      applyAccept: false,
    });
    expect(await screen.findByText('Tệp phải là PDF')).toBeVisible();
    expect(screen.getByRole('button', { name: 'Chọn tệp khác' })).toBeVisible();
    expect(screen.queryByRole('button', { name: 'Chạy lại xử lý' })).toBeNull();
    expect(added).toEqual([]);
  });

  it('uploads a PDF for the lecture, attaches it and closes', async () => {
    const purposes: (string | null)[] = [];
    server.use(
      http.get(`${API}/media`, () => ok([])),
      http.post(`${API}/media/upload`, ({ request }) => {
        purposes.push(new URL(request.url).searchParams.get('purpose'));
        return ok({ id: 'pdf-1', url: '/media/pdf-1' });
      }),
    );
    wrap(<MediaHost kind="document" />);
    await screen.findByText('Không có kết quả.');
    // No MIME type: the extension decides.
    await userEvent.upload(fileInput(), new File(['%PDF'], 'slide.PDF', { type: '' }), {
      applyAccept: false,
    });
    expect(await screen.findByText('đã đóng')).toBeInTheDocument();
    expect(purposes).toEqual(['lecture']);
    expect(added).toEqual([{ lectureId: 'l1', itemType: 'document', mediaId: 'pdf-1' }]);
  });

  it('watches a new video, shows a failed processing detail, and retries until ready', async () => {
    const reads: string[] = [];
    let state: 'processing' | 'failed' | 'ready' = 'processing';
    server.use(
      http.get(`${API}/media`, () => ok([])),
      http.post(`${API}/media/upload`, () =>
        ok({ id: 'v9', url: '/media/v9', queuePosition: 2, estimatedSeconds: 41.4 }),
      ),
      http.get(`${API}/media/v9`, () => {
        reads.push(state);
        const current = state;
        if (state === 'processing') state = 'failed';
        return ok(
          entry({
            id: 'v9',
            status: current,
            progressPct: current === 'processing' ? 35 : 0,
            processingSteps: [{ step: 'probe' }, { step: 'transcode' }],
            processingError: current === 'failed' ? 'Không đọc được luồng âm thanh' : null,
          }),
        );
      }),
      http.post(`${API}/media/v9/retry`, () =>
        ok({ id: 'v9', queuePosition: null, estimatedSeconds: 12 }),
      ),
    );
    const file = new File(['video'], 'bai-2.mov', { type: 'video/quicktime' });
    wrap(<MediaHost kind="video" file={file} />);
    const dialog = await screen.findByRole('dialog', { name: 'Thêm video' });
    expect(
      await within(dialog).findByText('Đang chuyển mã… (xếp hàng vị trí #2, ước tính ~41s)'),
    ).toBeVisible();
    expect(
      within(dialog).getByRole('progressbar', { name: 'Tiến độ xử lý video' }),
    ).toHaveAttribute('aria-valuenow', '35');
    expect(within(dialog).getByRole('button', { name: 'Đóng (vẫn xử lý nền)' })).toBeEnabled();
    expect(added).toEqual([{ lectureId: 'l1', itemType: 'video', mediaId: 'v9' }]);

    // The second read, two seconds later, reports the failure with its detail.
    expect(
      await within(dialog).findByText(
        'Xử lý video thất bại: Không đọc được luồng âm thanh',
        {},
        { timeout: 4000 },
      ),
    ).toBeVisible();
    expect(within(dialog).getByText('bai-2.mov')).toBeVisible();
    expect(within(dialog).queryByRole('button', { name: 'Đóng (vẫn xử lý nền)' })).toBeNull();

    state = 'ready';
    await userEvent.click(within(dialog).getByRole('button', { name: 'Chạy lại xử lý' }));
    expect(await screen.findByText('đã đóng')).toBeInTheDocument();
    expect(reads).toEqual(['processing', 'failed', 'ready']);
    // The initial file was uploaded once only.
    expect(added).toHaveLength(1);
  });

  it('shows an upload failure and cannot be closed while uploading', async () => {
    let answer: (response: Response) => void = () => undefined;
    server.use(
      http.get(`${API}/media`, () => ok([])),
      http.post(
        `${API}/media/upload`,
        () => new Promise<Response>((resolve) => (answer = resolve)),
      ),
    );
    wrap(
      <MediaHost kind="document" file={new File(['%PDF'], 'a.pdf', { type: 'application/pdf' })} />,
    );
    const dialog = await screen.findByRole('dialog', { name: 'Thêm slide PDF' });
    expect(await within(dialog).findByText('Đang tải tệp lên máy chủ…')).toBeVisible();
    expect(within(dialog).getByRole('button', { name: 'Đóng (vẫn xử lý nền)' })).toBeDisabled();
    expect(within(dialog).queryByRole('button', { name: 'Đóng' })).toBeNull();
    await userEvent.keyboard('{Escape}');
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    answer(failure(503, 'Máy chủ bận.'));
    expect(await within(dialog).findByText('Máy chủ bận.')).toBeVisible();
    expect(within(dialog).getAllByRole('button', { name: 'Đóng' })).toHaveLength(2);
    expect(added).toEqual([]);
  });
});

const testRecord = (id: string, name: string) => ({
  id,
  name,
  type: 'quiz',
  description: null,
  status: 'published',
  updatedAt: '2026-03-01T08:00:00+07:00',
});

describe('adding a quiz to a lecture', () => {
  beforeEach(() => {
    server.use(
      http.get(`${API}/tests`, () =>
        ok([
          testRecord('t1', 'Kiểm tra giữa kỳ'),
          testRecord('t2', 'Đề cuối khoá'),
          testRecord('t3', 'Ôn tập chương 1'),
        ]),
      ),
    );
  });

  it.each([
    ['kiem tra', ['Kiểm tra giữa kỳ']],
    ['DE CUOI', ['Đề cuối khoá']],
    ['  ', ['Kiểm tra giữa kỳ', 'Đề cuối khoá', 'Ôn tập chương 1']],
  ])('folds the search "%s"', async (typed, expected) => {
    wrap(<AddQuizDialog lectureId="l1" open onOpenChange={() => undefined} />);
    await screen.findByText('Kiểm tra giữa kỳ');
    if (typed.trim()) await userEvent.type(screen.getByRole('searchbox'), typed);
    await waitFor(() =>
      expect(
        within(screen.getByRole('list', { name: 'Đề kiểm tra' }))
          .getAllByRole('button')
          .map((b) => b.textContent),
      ).toEqual(expected),
    );
  });

  it('says so when nothing matches', async () => {
    wrap(<AddQuizDialog lectureId="l1" open onOpenChange={() => undefined} />);
    await screen.findByText('Kiểm tra giữa kỳ');
    await userEvent.type(screen.getByRole('searchbox'), 'vật lý');
    expect(await screen.findByText('Không có kết quả.')).toBeVisible();
  });

  it('adds the clicked test, toasts and closes; a failure keeps it open', async () => {
    let fail = true;
    server.use(
      http.post(`${API}/lectures/:lectureId/items`, async ({ request }) => {
        added.push(await request.json());
        return fail ? failure(409, 'Bài kiểm tra đã có trong bài giảng.') : ok({}, 201);
      }),
    );
    wrap(
      <ClosableHost>
        {(open, close) => (
          <AddQuizDialog lectureId="l1" open={open} onOpenChange={(o) => !o && close()} />
        )}
      </ClosableHost>,
    );
    await userEvent.click(await screen.findByRole('button', { name: 'Kiểm tra giữa kỳ' }));
    expect(await screen.findByText('Bài kiểm tra đã có trong bài giảng.')).toBeVisible();
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    fail = false;
    await userEvent.click(screen.getByRole('button', { name: 'Ôn tập chương 1' }));
    expect(await screen.findByText('Đã thêm bài kiểm tra.')).toBeVisible();
    expect(screen.getByText('đã đóng')).toBeInTheDocument();
    expect(added).toEqual([
      { itemType: 'quiz', quizId: 't1' },
      { itemType: 'quiz', quizId: 't3' },
    ]);
  });

  it('shows a load failure and retries', async () => {
    let fail = true;
    server.use(
      http.get(`${API}/tests`, () =>
        fail ? failure(503, 'Máy chủ bận.') : ok([testRecord('t1', 'Đề A')]),
      ),
    );
    wrap(<AddQuizDialog lectureId="l1" open onOpenChange={() => undefined} />);
    expect(await screen.findByText('Máy chủ bận.')).toBeVisible();
    fail = false;
    await userEvent.click(screen.getByRole('button', { name: /Thử lại/ }));
    expect(await screen.findByRole('button', { name: 'Đề A' })).toBeVisible();
  });
});

describe('dropping a file on the media dialog', () => {
  it('keeps the overlay while the pointer crosses children and uploads the first dropped file', async () => {
    const purposes: (string | null)[] = [];
    server.use(
      http.get(`${API}/media`, () => ok([])),
      http.post(`${API}/media/upload`, ({ request }) => {
        purposes.push(new URL(request.url).searchParams.get('purpose'));
        return ok({ id: 'pdf-7', url: '/media/pdf-7' });
      }),
    );
    wrap(<MediaHost kind="document" />);
    const dialog = await screen.findByRole('dialog', { name: 'Thêm slide PDF' });
    await screen.findByText('Không có kết quả.');
    const files = [new File(['%PDF'], 'keo-tha.pdf', { type: 'application/pdf' })];
    const carrying = { dataTransfer: { types: ['Files'], files } };
    const overlay = 'Thả PDF vào đây để tải lên';

    // Text being dragged is not a file: no overlay.
    fireEvent.dragEnter(dialog, { dataTransfer: { types: ['text/plain'], files: [] } });
    expect(screen.queryByText(overlay)).toBeNull();

    fireEvent.dragEnter(dialog, carrying);
    fireEvent.dragEnter(within(dialog).getByRole('searchbox'), carrying);
    fireEvent.dragLeave(dialog, carrying);
    expect(screen.getByText(overlay)).toBeVisible();
    expect(screen.getByText('PDF · tự gắn vào bài giảng sau khi tải xong')).toBeVisible();
    fireEvent.dragLeave(within(dialog).getByRole('searchbox'), carrying);
    expect(screen.queryByText(overlay)).toBeNull();

    fireEvent.dragEnter(dialog, carrying);
    fireEvent.drop(dialog, carrying);
    expect(await screen.findByText('đã đóng')).toBeInTheDocument();
    expect(purposes).toEqual(['lecture']);
    expect(added).toEqual([{ lectureId: 'l1', itemType: 'document', mediaId: 'pdf-7' }]);
  });
});
