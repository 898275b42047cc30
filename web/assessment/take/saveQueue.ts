import type { AnswerPayload } from '../model';

export type SendAnswer = (questionId: string, payload: AnswerPayload) => Promise<unknown>;

export interface SaveQueueOptions {
  send: SendAnswer;
  /** Pause before a background retry after a failed save. */
  retryMs?: number;
  /** A save failed while none was failing before. */
  onFailing?: (error: unknown) => void;
  /** A save went through again after failures. */
  onRecovered?: () => void;
}

export interface SaveQueueState {
  /** Questions whose latest answer the service has not acknowledged yet. */
  pending: number;
  /** The last save attempt failed and background retries are running. */
  failing: boolean;
}

interface Slot {
  waiting: AnswerPayload | null;
  waitingText: string | null;
  inFlight: Promise<void> | null;
  /** Text form of the payload last sent (in flight or acknowledged); cleared when it failed. */
  lastSent: string | null;
  timer: ReturnType<typeof setTimeout> | null;
}

export const DEFAULT_RETRY_MS = 3000;

/**
 * Keeps every answer until the service acknowledged it. Each question has at most one save in
 * flight; a newer answer waits behind it and replaces any older waiting one, so the service
 * always ends with the last answer given, whatever order responses would otherwise race in.
 * Failed saves go back to waiting and are retried in the background.
 */
export class SaveQueue {
  private readonly slots = new Map<string, Slot>();
  private readonly listeners = new Set<() => void>();
  private state: SaveQueueState = { pending: 0, failing: false };
  private retryTimer: ReturnType<typeof setTimeout> | null = null;
  private closed = false;
  private readonly retryMs: number;

  constructor(private readonly options: SaveQueueOptions) {
    this.retryMs = options.retryMs ?? DEFAULT_RETRY_MS;
  }

  getState = (): SaveQueueState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /**
   * Queues an answer. Sent at once, or after `delayMs` of quiet (typing); an answer equal to the
   * one last sent is not sent again.
   */
  put(questionId: string, payload: AnswerPayload, delayMs = 0): void {
    const slot = this.slot(questionId);
    const text = JSON.stringify(payload);
    if (slot.waiting === null && slot.lastSent === text) {
      this.clearTimer(slot);
      return;
    }
    slot.waiting = payload;
    slot.waitingText = text;
    this.clearTimer(slot);
    if (delayMs > 0) {
      slot.timer = setTimeout(() => {
        slot.timer = null;
        this.pump(questionId);
      }, delayMs);
    } else {
      this.pump(questionId);
    }
    this.update();
  }

  /** Sends a question's waiting answer now instead of after the typing pause. */
  sendNow(questionId: string): void {
    const slot = this.slots.get(questionId);
    if (!slot) return;
    this.clearTimer(slot);
    this.pump(questionId);
  }

  hasPending(): boolean {
    return this.state.pending > 0;
  }

  /**
   * Waits for saves in flight and sends every waiting answer, each question once more at most;
   * true when nothing is left unacknowledged.
   */
  async flush(): Promise<boolean> {
    const sentHere = new Set<string>();
    for (;;) {
      for (const [id, slot] of this.slots) {
        if (slot.waiting && !slot.inFlight && !sentHere.has(id)) {
          sentHere.add(id);
          this.clearTimer(slot);
          this.pump(id);
        }
      }
      const flights = [...this.slots.values()]
        .map((slot) => slot.inFlight)
        .filter((flight): flight is Promise<void> => flight !== null);
      if (flights.length === 0) break;
      await Promise.all(flights);
    }
    return !this.hasPending();
  }

  /** Lets background retries run again after `close`. */
  resume(): void {
    this.closed = false;
    if (this.state.failing) this.scheduleRetry();
  }

  /** Stops timers; saves already in flight still settle. */
  close(): void {
    this.closed = true;
    if (this.retryTimer) clearTimeout(this.retryTimer);
    this.retryTimer = null;
    for (const slot of this.slots.values()) this.clearTimer(slot);
  }

  private slot(questionId: string): Slot {
    let slot = this.slots.get(questionId);
    if (!slot) {
      slot = { waiting: null, waitingText: null, inFlight: null, lastSent: null, timer: null };
      this.slots.set(questionId, slot);
    }
    return slot;
  }

  private clearTimer(slot: Slot): void {
    if (slot.timer) clearTimeout(slot.timer);
    slot.timer = null;
  }

  private pump(questionId: string): void {
    const slot = this.slots.get(questionId);
    if (!slot || slot.inFlight || !slot.waiting) return;
    const payload = slot.waiting;
    const text = slot.waitingText;
    slot.waiting = null;
    slot.waitingText = null;
    if (text === slot.lastSent) {
      this.update();
      return;
    }
    slot.lastSent = text;
    slot.inFlight = this.options.send(questionId, payload).then(
      () => {
        slot.inFlight = null;
        if (this.state.failing) {
          this.setFailing(false);
          this.options.onRecovered?.();
          // The connection is back: whatever waited behind the failures goes now.
          this.retryAll();
        }
        this.pump(questionId);
        this.update();
      },
      (error: unknown) => {
        slot.inFlight = null;
        if (slot.lastSent === text) slot.lastSent = null;
        // A newer answer given meanwhile wins over the failed one.
        if (!slot.waiting) {
          slot.waiting = payload;
          slot.waitingText = text;
        }
        if (!this.state.failing) {
          this.setFailing(true);
          this.options.onFailing?.(error);
        }
        this.scheduleRetry();
        this.update();
      },
    );
  }

  private retryAll(): void {
    for (const [id, slot] of this.slots) {
      if (slot.waiting && !slot.inFlight && !slot.timer) this.pump(id);
    }
  }

  private scheduleRetry(): void {
    if (this.closed || this.retryTimer) return;
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      this.retryAll();
    }, this.retryMs);
  }

  private setFailing(failing: boolean): void {
    this.state = { ...this.state, failing };
  }

  private update(): void {
    let pending = 0;
    for (const slot of this.slots.values()) if (slot.waiting || slot.inFlight) pending += 1;
    if (pending !== this.state.pending) this.state = { ...this.state, pending };
    for (const listener of this.listeners) listener();
  }
}
