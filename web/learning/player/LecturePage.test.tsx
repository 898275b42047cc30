import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { API, server } from '../../test/server';
import type * as Video from '../video';
import type { VideoPlayerProps } from '../video';
import { queryKeys } from '../../core/query';
import { Toaster } from 'sonner';
import { LecturePage } from './LecturePage';

// The player stands in for the media element: it shows where it would resume and lets the test
// make the watch reports the real one makes.
vi.mock('../video', async (original) => ({
  ...(await original<typeof Video>()),
  VideoPlayer: ({ progress }: VideoPlayerProps) => (
    <div>
      <p>Tiếp tục từ {progress?.startAt ?? 0}s</p>
      <button type="button" onClick={() => progress?.onProgress?.(40, 10)}>
        Báo tiến độ
      </button>
    </div>
  ),
}));

const COURSE = 'c1';

interface Served {
  /** Resume position of each lecture's video, as the service knows it now. */
  position: Record<string, number>;
  /** Whether the slides item of each lecture is open. */
  slidesOpen: Record<string, boolean>;
  /** Lectures of the curriculum that are still locked. */
  locked: string[];
  /** Items a watch report completes. */
  completes: string[];
  lectureReads: string[];
  reports: unknown[];
}

const lock = (open: boolean) => ({
  open,
  done: false,
  state: open ? 'open' : 'locked',
  reason: null,
  requirements: [],
  attempts: null,
});

const title = (id: string) => `Bài ${id.toUpperCase()}`;

function curriculumWith(locked: string[]) {
  return {
    course: {
      name: 'Thiết kế số',
      progress: { percent: 0, completedLectures: 0, totalLectures: 3 },
    },
    chapters: [
      {
        id: 'ch1',
        name: 'Mở đầu',
        progress: { percent: 0, completedLectures: 0, totalLectures: 3 },
        lectures: ['a', 'b', 'c'].map((id) => ({
          id,
          title: title(id),
          completed: false,
          progressPercent: 0,
          itemCount: 2,
          locked: locked.includes(id),
          lockReason: null,
        })),
      },
    ],
  };
}

function serve(): Served {
  const served: Served = {
    position: { a: 0, b: 0 },
    slidesOpen: { a: false, b: true },
    locked: [],
    completes: [],
    lectureReads: [],
    reports: [],
  };
  server.use(
    http.get(`${API}/me/courses/${COURSE}`, () =>
      HttpResponse.json({ data: curriculumWith(served.locked) }),
    ),
    http.get(`${API}/me/courses/${COURSE}/lectures/:lectureId`, ({ params }) => {
      const id = String(params.lectureId);
      served.lectureReads.push(id);
      return HttpResponse.json({
        data: {
          enrollment: { id: 'e1' },
          course: { name: 'Thiết kế số' },
          chapter: { id: 'ch1', name: 'Mở đầu' },
          lecture: { title: title(id), progressPercent: 0, completed: false },
          items: [
            {
              id: id === 'a' ? '11' : '21',
              itemType: 'video',
              title: `Video ${id.toUpperCase()}`,
              mediaId: `m-${id}`,
              positionSec: served.position[id],
              videoCompleted: false,
              lock: lock(true),
            },
            {
              id: id === 'a' ? '12' : '22',
              itemType: 'document',
              title: `Slide ${id.toUpperCase()}`,
              mediaId: `d-${id}`,
              lock: lock(served.slidesOpen[id] ?? false),
            },
          ],
        },
      });
    }),
    http.get(`${API}/media/:mediaId/playback`, () =>
      HttpResponse.json({ data: { kind: 'hls', url: 'https://cdn.example/v.m3u8' } }),
    ),
    http.post(`${API}/enrollments/e1/lecture-progress`, async ({ request }) =>
      HttpResponse.json({ data: { ...((await request.json()) as object), opened: true } }),
    ),
    http.post(`${API}/enrollments/e1/video-progress`, async ({ request }) => {
      const body = (await request.json()) as { mediaId: string; positionSec: number };
      served.reports.push(body);
      served.position[body.mediaId.replace('m-', '')] = body.positionSec;
      return HttpResponse.json({
        data: { ...body, percent: 10, completed: false, completedItemIds: served.completes },
      });
    }),
  );
  return served;
}

function openLecture(id: string, client = new QueryClient()) {
  client.setDefaultOptions({ queries: { retry: false } });
  const router = createMemoryRouter(
    [{ path: '/learn/:courseId/lectures/:lectureId', element: <LecturePage /> }],
    { initialEntries: [`/learn/${COURSE}/lectures/${id}`] },
  );
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
      <Toaster />
    </QueryClientProvider>,
  );
  return { router, client };
}

const outline = () => screen.getByRole('navigation', { name: 'Nội dung khoá học' });

let served: Served;
beforeEach(() => {
  served = serve();
});

describe('lecture page freshness', () => {
  it('going back to a lecture shows what the service says now, not the first visit', async () => {
    const { router } = openLecture('a');
    expect(await screen.findByText('Tiếp tục từ 0s')).toBeInTheDocument();
    expect(await within(outline()).findAllByRole('button', { name: /Slide A/ })).toHaveLength(1);
    expect(within(outline()).getByLabelText('Chưa mở')).toBeInTheDocument();

    // Elsewhere the learner watched on and opened the slides; the page stays mounted.
    await act(() => router.navigate(`/learn/${COURSE}/lectures/b`));
    expect(await screen.findByRole('heading', { name: 'Video B', level: 1 })).toBeInTheDocument();
    served.position.a = 42;
    served.slidesOpen.a = true;
    await act(() => router.navigate(`/learn/${COURSE}/lectures/a`));

    // Never the old position, not even for a moment: the player would seek to it at once.
    expect(screen.queryByText('Tiếp tục từ 0s')).not.toBeInTheDocument();
    expect(await screen.findByText('Tiếp tục từ 42s')).toBeInTheDocument();
    expect(within(outline()).queryByLabelText('Chưa mở')).not.toBeInTheDocument();
    expect(served.lectureReads).toEqual(['a', 'b', 'a']);
  });

  it('reads the lecture again after each watch report', async () => {
    openLecture('a');
    await userEvent.click(await screen.findByRole('button', { name: 'Báo tiến độ' }));
    await vi.waitFor(() => expect(served.lectureReads).toEqual(['a', 'a']));
    expect(served.reports).toEqual([{ mediaId: 'm-a', positionSec: 40, watchedSec: 10 }]);
    expect(await screen.findByText('Tiếp tục từ 40s')).toBeInTheDocument();
  });
});

describe('unlock notices', () => {
  it('announces only what opened between two answers of this run, never against a restored copy', async () => {
    // The copy of an earlier run, restored from the persisted cache: B was locked then.
    const client = new QueryClient();
    client.setQueryData(queryKeys.learning.curriculum(COURSE), curriculumWith(['b', 'c']), {
      updatedAt: Date.now() - 3 * 24 * 3600_000,
    });
    served.locked = ['c'];
    openLecture('a', client);
    await screen.findByText('Tiếp tục từ 0s');
    await vi.waitFor(() =>
      expect(client.getQueryState(queryKeys.learning.curriculum(COURSE))?.dataUpdateCount).toBe(2),
    );

    // Watching completes the video, and C opens.
    served.locked = [];
    served.completes = ['11'];
    await userEvent.click(screen.getByRole('button', { name: 'Báo tiến độ' }));
    expect(await screen.findByText('Đã mở: Bài C')).toBeInTheDocument();
    expect(screen.queryByText(/Đã mở: .*Bài B/)).not.toBeInTheDocument();
  });
});
