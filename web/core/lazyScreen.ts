import {
  createElement,
  lazy,
  useEffect,
  useSyncExternalStore,
  type ComponentType,
  type LazyExoticComponent,
} from 'react';

// Screens live in chunks that load on first use. Each chunk loader is shared by the screens it
// holds, so hovering a link, the idle prefetch and the navigation itself fetch it once. A failed
// load (no connection, or chunk names changed by an update) is forgotten, so the next attempt
// fetches again instead of replaying the old failure.

/** Loads a chunk once; concurrent and later calls share the same load until it fails. */
export function lazyChunk<M>(load: () => Promise<M>): () => Promise<M> {
  let pending: Promise<M> | null = null;
  return () => {
    pending ??= load().catch((error: unknown) => {
      pending = null;
      throw error;
    });
    return pending;
  };
}

/** A module fetched on first use: `load()` as `lazyChunk`, `loaded()` once it has arrived. */
export interface LazyModule<M> {
  load: () => Promise<M>;
  loaded: () => M | null;
  /** Calls back once, when the module arrives, whoever fetched it; returns a cancel. */
  onArrival: (listener: (module: M) => void) => () => void;
}

export function lazyModule<M>(load: () => Promise<M>): LazyModule<M> {
  let arrived: M | null = null;
  const listeners = new Set<(module: M) => void>();
  const fetch = lazyChunk(load);
  return {
    load: () =>
      fetch().then((module) => {
        if (arrived === null) {
          arrived = module;
          for (const listener of [...listeners]) listener(module);
          listeners.clear();
        }
        return module;
      }),
    loaded: () => arrived,
    onArrival: (listener) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

/**
 * The module once it has arrived: fetched at once when `now`, else once the page is idle, and
 * shown as soon as any caller's fetch brings it.
 */
export function useArrivedModule<M>(module: LazyModule<M>, now = false): M | null {
  const arrived = useSyncExternalStore(module.onArrival, module.loaded, module.loaded);
  useEffect(() => {
    if (arrived) return;
    const fetch = () => void module.load().catch(() => undefined);
    if (now) {
      fetch();
      return;
    }
    return whenIdle(fetch);
  }, [module, now, arrived]);
  return arrived;
}

const failedScreens = new Set<() => void>();

/** Lets every screen whose chunk failed to load try again on its next render. */
export function retryFailedScreens(): void {
  for (const reset of failedScreens) reset();
  failedScreens.clear();
}

/** A screen component that suspends until its chunk is there, and can fetch it ahead of time. */
export type LazyScreen<P extends object> = ComponentType<P> & {
  /** Starts loading the chunk; resolves when the screen can render without waiting. */
  preload: () => Promise<unknown>;
};

/** A thenable that calls back at once, so a screen already fetched renders without suspending. */
function settled<T>(value: T): PromiseLike<T> {
  return {
    then: (onFulfilled) => Promise.resolve(onFulfilled ? onFulfilled(value) : value) as never,
  };
}

export function lazyScreen<M, P extends object>(
  chunk: () => Promise<M>,
  pick: (module: M) => ComponentType<P>,
): LazyScreen<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;

  const preload = (): Promise<ComponentType<P>> => {
    if (loaded) return Promise.resolve(loaded);
    pending ??= chunk().then(
      (module) => (loaded = pick(module)),
      (error: unknown) => {
        pending = null;
        throw error;
      },
    );
    return pending;
  };

  // React keeps a lazy component's failure for good, so a failed load leaves a way to start
  // over: the error boundary's retry swaps in a fresh lazy component, which downloads again.
  const createLazy = (): LazyExoticComponent<ComponentType<P>> =>
    lazy(() =>
      loaded
        ? (settled({ default: loaded }) as Promise<{ default: ComponentType<P> }>)
        : preload().then(
            (component) => ({ default: component }),
            (error: unknown) => {
              failedScreens.add(() => (current = createLazy()));
              throw error;
            },
          ),
    );
  let current = createLazy();

  function Screen(props: P) {
    return createElement(current, props);
  }
  return Object.assign(Screen, { preload });
}

type PathPreloader = (path: string) => Promise<unknown> | void;

let pathPreloader: PathPreloader = () => undefined;

/** The composition root tells the frame how to fetch the chunks a path needs. */
export function setPathPreloader(preloader: PathPreloader): void {
  pathPreloader = preloader;
}

/** Fetches the chunks of the screen at `path` ahead of a likely visit. Never throws. */
export function preloadPath(path: string): void {
  // A prefetch is a guess: a failure is dropped, and the navigation itself loads (and reports)
  // for real.
  try {
    void Promise.resolve(pathPreloader(path)).catch(() => undefined);
  } catch {
    // The route table could not match the path; nothing to fetch.
  }
}

/** Event handlers for a link: pointing at it or focusing it starts fetching its screen. */
export function preloadOnIntent(path: string) {
  const start = () => preloadPath(path);
  return { onPointerEnter: start, onFocus: start };
}

/** Runs `task` when the page is idle (or after `timeout` ms at the latest); returns a cancel. */
export function whenIdle(task: () => void, timeout = 2000): () => void {
  if (typeof window.requestIdleCallback === 'function') {
    const handle = window.requestIdleCallback(task, { timeout });
    return () => window.cancelIdleCallback(handle);
  }
  const handle = window.setTimeout(task, 200);
  return () => window.clearTimeout(handle);
}
