/**
 * Resolves once the frame being prepared has been painted, for work that can wait a frame (the
 * request that saves an answer): it then never delays what the user sees of the input. A
 * hidden window draws no frames, so a short timer stands in for the paint there.
 */
export function afterNextPaint(fallbackMs = 50): Promise<void> {
  return new Promise((resolve) => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      clearTimeout(fallback);
      resolve();
    };
    const fallback = setTimeout(finish, fallbackMs);
    // A frame's callbacks run before its paint; a task queued from one runs after it.
    if (typeof requestAnimationFrame === 'function') {
      requestAnimationFrame(() => setTimeout(finish, 0));
    }
  });
}
