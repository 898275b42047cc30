import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { afterNextPaint } from './afterNextPaint';

describe('afterNextPaint', () => {
  let frames: FrameRequestCallback[];
  beforeEach(() => {
    vi.useFakeTimers();
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      frames.push(callback);
      return frames.length;
    });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it('waits for the frame and the task after it, not for the fallback', async () => {
    let resolved = false;
    void afterNextPaint(50).then(() => (resolved = true));
    await vi.advanceTimersByTimeAsync(5);
    expect(resolved).toBe(false);
    frames.shift()!(0);
    await vi.advanceTimersByTimeAsync(0);
    expect(resolved).toBe(true);
  });

  it('goes on after the fallback when no frame comes (a hidden window)', async () => {
    let resolved = false;
    void afterNextPaint(50).then(() => (resolved = true));
    await vi.advanceTimersByTimeAsync(49);
    expect(resolved).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(resolved).toBe(true);
    // A frame arriving later changes nothing.
    frames.shift()!(0);
    await vi.advanceTimersByTimeAsync(0);
    expect(resolved).toBe(true);
  });
});
