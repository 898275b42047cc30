import { describe, expect, it, vi } from 'vitest';
import { render } from '@testing-library/react';
import { CaptureProtectionController, useCaptureProtection } from './CaptureProtectionScope';

/** A native side whose calls finish only when the test says so, in any order. */
function slowNative() {
  const calls: { enabled: boolean; finish: () => void; fail: () => void }[] = [];
  const native = vi.fn(
    (enabled: boolean) =>
      new Promise<void>((resolve, reject) => {
        calls.push({ enabled, finish: resolve, fail: () => reject(new Error('refused')) });
      }),
  );
  return { native, calls };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

function Screen({ controller }: { controller: CaptureProtectionController }) {
  useCaptureProtection(true, controller);
  return null;
}

describe('capture protection scope', () => {
  it('a protected screen replacing another ends protected, even when calls overlap', async () => {
    const { native, calls } = slowNative();
    const controller = new CaptureProtectionController(native);
    const lecture = render(<Screen controller={controller} />);
    await flush();
    expect(calls.map((c) => c.enabled)).toEqual([true]);

    // Lecture → exam: the old scope ends and the new one starts while "on" is still in flight.
    lecture.unmount();
    render(<Screen controller={controller} />);
    calls[0]!.finish();
    await flush();
    // Nothing changed overall, so nothing more is sent and the window stays protected.
    expect(calls.map((c) => c.enabled)).toEqual([true]);
  });

  it('leaving the last protected screen turns protection off once, after the pending call', async () => {
    const { native, calls } = slowNative();
    const controller = new CaptureProtectionController(native);
    const view = render(<Screen controller={controller} />);
    await flush();
    view.unmount();
    await flush();
    expect(calls).toHaveLength(1); // "off" waits for "on" to finish
    calls[0]!.finish();
    await flush();
    expect(calls.map((c) => c.enabled)).toEqual([true, false]);
  });

  it('logs a failed call and carries on', async () => {
    const { native, calls } = slowNative();
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const controller = new CaptureProtectionController(native);
    const view = render(<Screen controller={controller} />);
    await flush();
    calls[0]!.fail();
    await flush();
    expect(error).toHaveBeenCalledWith('Failed to enable capture protection', expect.any(Error));
    view.unmount();
    await flush();
    calls[1]!.fail();
    await controller.settled();
    expect(error).toHaveBeenCalledWith('Failed to disable capture protection', expect.any(Error));
  });

  it('a scope without the flag leaves the window alone', async () => {
    const { native } = slowNative();
    const controller = new CaptureProtectionController(native);
    function Unprotected() {
      useCaptureProtection(false, controller);
      return null;
    }
    render(<Unprotected />);
    await flush();
    expect(native).not.toHaveBeenCalled();
  });
});
