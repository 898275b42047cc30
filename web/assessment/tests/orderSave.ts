// The fixed questions' order is saved some time after the last drop, so a run of drags costs one
// call. The waiting order is never lost: leaving the screen sends it at once.

export const ORDER_SAVE_DELAY_MS = 5000;

export interface DelayedOrderSaveOptions {
  send: (orderedIds: string[]) => Promise<void>;
  /** After a failed send (the caller reads the list again). */
  onFailure?: (error: unknown) => void;
  /** Waiting or sending started or ended. */
  onBusyChange?: (busy: boolean) => void;
  delayMs?: number;
}

export class DelayedOrderSave {
  private waiting: string[] | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private sending = 0;

  constructor(private readonly options: DelayedOrderSaveOptions) {}

  /** While true, fresh data from the service must not replace the local order. */
  get busy(): boolean {
    return this.waiting !== null || this.sending > 0;
  }

  /** A drop: the new order waits, and the wait starts again. */
  drop(orderedIds: readonly string[]): void {
    const wasBusy = this.busy;
    this.waiting = [...orderedIds];
    if (this.timer) clearTimeout(this.timer);
    this.timer = setTimeout(() => void this.flush(), this.options.delayMs ?? ORDER_SAVE_DELAY_MS);
    if (!wasBusy) this.options.onBusyChange?.(true);
  }

  /** Sends a waiting order now (the timer fired, or the screen is being left). */
  async flush(): Promise<void> {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    const order = this.waiting;
    if (!order) return;
    this.waiting = null;
    this.sending += 1;
    try {
      await this.options.send(order);
    } catch (error) {
      this.options.onFailure?.(error);
    } finally {
      this.sending -= 1;
      if (!this.busy) this.options.onBusyChange?.(false);
    }
  }
}
