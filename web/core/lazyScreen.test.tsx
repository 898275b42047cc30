import type { ComponentType } from 'react';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LayoutContent } from './frame/LayoutContent';
import { lazyChunk, lazyScreen, preloadPath, setPathPreloader } from './lazyScreen';

/** A chunk whose loads the test settles by hand, one at a time. */
function controlledChunk() {
  const loads: { resolve: (m: unknown) => void; reject: (e: unknown) => void }[] = [];
  const load = vi.fn(
    () =>
      new Promise<unknown>((resolve, reject) => {
        loads.push({ resolve, reject });
      }),
  );
  return { load, loads };
}

const offline = new TypeError('Failed to fetch dynamically imported module: /assets/x.js');

describe('lazyChunk', () => {
  it('shares one load between callers and loads again after a failure', async () => {
    const { load, loads } = controlledChunk();
    const chunk = lazyChunk(load);
    const first = chunk();
    expect(chunk()).toBe(first);
    expect(load).toHaveBeenCalledTimes(1);

    loads[0]!.reject(offline);
    await expect(first).rejects.toBe(offline);
    const second = chunk();
    expect(load).toHaveBeenCalledTimes(2);
    loads[1]!.resolve('module');
    await expect(second).resolves.toBe('module');
    await chunk();
    expect(load).toHaveBeenCalledTimes(2);
  });
});

function Lesson() {
  return <h1>Bài giảng</h1>;
}

function renderInLayout(Screen: ComponentType) {
  const router = createMemoryRouter(
    [{ path: '/', element: <LayoutContent />, children: [{ index: true, element: <Screen /> }] }],
    { initialEntries: ['/'] },
  );
  render(<RouterProvider router={router} />);
}

describe('lazyScreen', () => {
  afterEach(() => vi.restoreAllMocks());

  it('shows the loading panel until its chunk arrives, then the screen', async () => {
    const { load, loads } = controlledChunk();
    const Screen = lazyScreen(load, () => Lesson);
    renderInLayout(Screen);
    expect(await screen.findByRole('status')).toBeInTheDocument();
    loads[0]!.resolve({});
    expect(await screen.findByRole('heading', { name: 'Bài giảng' })).toBeInTheDocument();
  });

  it('renders at once after a preload, without a second download', async () => {
    const { load, loads } = controlledChunk();
    const Screen = lazyScreen(load, () => Lesson);
    const preloaded = Screen.preload();
    loads[0]!.resolve({});
    await preloaded;
    renderInLayout(Screen);
    expect(screen.getByRole('heading', { name: 'Bài giảng' })).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('says in Vietnamese that the page did not load, and "Thử lại" downloads again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const user = userEvent.setup();
    const { load, loads } = controlledChunk();
    const Screen = lazyScreen(lazyChunk(load), () => Lesson);
    renderInLayout(Screen);
    loads[0]!.reject(offline);
    expect(await screen.findByText('Không tải được nội dung trang này.')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Thử lại' }));
    expect(load).toHaveBeenCalledTimes(2);
    loads[1]!.resolve({});
    expect(await screen.findByRole('heading', { name: 'Bài giảng' })).toBeInTheDocument();
  });
});

describe('preloadPath', () => {
  afterEach(() => setPathPreloader(() => undefined));

  it('hands the path to the registered preloader and drops its failures', async () => {
    const rejected = Promise.reject(offline);
    const preloader = vi.fn(() => rejected);
    setPathPreloader(preloader);
    expect(() => preloadPath('/courses')).not.toThrow();
    expect(preloader).toHaveBeenCalledWith('/courses');
    // A rejection nobody handled would fail the run.
    await rejected.catch(() => undefined);
  });

  it('survives a preloader that throws', () => {
    setPathPreloader(() => {
      throw new Error('no route');
    });
    expect(() => preloadPath('/nowhere')).not.toThrow();
  });
});
