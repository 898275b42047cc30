import { useEffect, type ReactNode } from 'react';
import { isInShell, setCaptureProtection } from '../../core/shell';

type Native = (enabled: boolean) => Promise<void>;

/**
 * Keeps the window's capture protection in line with the protected screens on show. Screens hand
 * over in an order React decides (the old one's cleanup, then the new one's effect), and the
 * native calls are asynchronous, so the calls are made one at a time, each for the state wanted
 * when it starts: whatever the timing, the window ends up as the last mounted scope wants it.
 */
export class CaptureProtectionController {
  private active = 0;
  private applied: boolean | null = null;
  private running: Promise<void> | null = null;

  constructor(private readonly native: Native) {}

  acquire(): () => void {
    this.active += 1;
    this.sync();
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.active -= 1;
      this.sync();
    };
  }

  /** Resolves once the window matches the scopes on show. */
  settled(): Promise<void> {
    return this.running ?? Promise.resolve();
  }

  private sync(): void {
    if (this.running) return;
    this.running = this.drain().finally(() => {
      this.running = null;
    });
  }

  private async drain(): Promise<void> {
    // Let every mount and unmount of one render settle before calling out.
    await Promise.resolve();
    while (this.applied !== this.active > 0) {
      const wanted = this.active > 0;
      try {
        await this.native(wanted);
      } catch (error) {
        console.error(
          wanted ? 'Failed to enable capture protection' : 'Failed to disable capture protection',
          error,
        );
      }
      // A failed call is not retried in a loop: the window keeps whatever the OS left it with.
      this.applied = wanted;
    }
  }
}

export const captureProtection = new CaptureProtectionController((enabled) =>
  isInShell() ? setCaptureProtection(enabled) : Promise.resolve(),
);

/** Protects the window against screen capture while mounted with `enabled`. */
export function useCaptureProtection(
  enabled = true,
  controller: CaptureProtectionController = captureProtection,
): void {
  useEffect(() => (enabled ? controller.acquire() : undefined), [enabled, controller]);
}

export function CaptureProtectionScope({
  enabled = true,
  children,
}: {
  enabled?: boolean;
  children?: ReactNode;
}) {
  useCaptureProtection(enabled);
  return <>{children}</>;
}
