// Every load a preview makes gives up after a fixed wait: a hanging service must not leave an
// author looking at a spinner forever.

export const PREVIEW_LOAD_LIMIT_MS = 15_000;

/** Raised when a preview load outlives its wait; screens treat it like any non-service failure. */
export class PreviewTimeout extends Error {
  constructor() {
    super('preview load timed out');
    this.name = 'PreviewTimeout';
  }
}

/**
 * Runs `load` with a signal that is aborted when `outer` aborts or when the wait runs out; the
 * latter rejects with `PreviewTimeout` even if the load ignores its signal.
 */
export function withinLimit<T>(
  load: (signal: AbortSignal) => Promise<T>,
  outer?: AbortSignal,
  limitMs: number = PREVIEW_LOAD_LIMIT_MS,
): Promise<T> {
  const controller = new AbortController();
  const forward = () => controller.abort(outer?.reason);
  if (outer?.aborted) forward();
  else outer?.addEventListener('abort', forward, { once: true });
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => {
      reject(new PreviewTimeout());
      controller.abort();
    }, limitMs);
    load(controller.signal)
      .then(resolve, reject)
      .finally(() => {
        clearTimeout(timer);
        outer?.removeEventListener('abort', forward);
      });
  });
}
