import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SaveQueue } from './saveQueue';
import type { AnswerPayload } from '../model';

interface Call {
  questionId: string;
  payload: AnswerPayload;
  resolve: () => void;
  reject: (error: unknown) => void;
}

/** A service whose answers the test releases one by one. */
function manualService() {
  const calls: Call[] = [];
  const send = vi.fn(
    (questionId: string, payload: AnswerPayload) =>
      new Promise<void>((resolve, reject) => {
        calls.push({ questionId, payload, resolve, reject });
      }),
  );
  return { calls, send };
}

const keys = (...selectedKeys: string[]): AnswerPayload => ({ selectedKeys });
const text = (answerText: string): AnswerPayload => ({ selectedKeys: [], answerText });
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('save queue ordering per question', () => {
  it('keeps one save in flight per question and sends only the newest waiting answer next', async () => {
    const service = manualService();
    const queue = new SaveQueue({ send: service.send });
    queue.put('q1', keys('A'));
    queue.put('q1', keys('B'));
    queue.put('q1', keys('C'));
    queue.put('q2', keys('T'));
    expect(service.calls.map((c) => [c.questionId, c.payload])).toEqual([
      ['q1', keys('A')],
      ['q2', keys('T')],
    ]);
    service.calls[0]!.resolve();
    await settle();
    expect(service.calls.map((c) => c.payload)).toEqual([keys('A'), keys('T'), keys('C')]);
    service.calls[1]!.resolve();
    service.calls[2]!.resolve();
    await settle();
    expect(queue.getState()).toEqual({ pending: 0, failing: false });
  });

  it.each([
    { name: 'the same answer twice', second: keys('A'), sends: 1 },
    { name: 'a changed answer', second: keys('B'), sends: 2 },
  ])('after an acknowledged save, $name sends $sends time(s)', async ({ second, sends }) => {
    const send = vi.fn(() => Promise.resolve());
    const queue = new SaveQueue({ send });
    queue.put('q1', keys('A'));
    await settle();
    queue.put('q1', second);
    await settle();
    expect(send).toHaveBeenCalledTimes(sends);
  });

  it('waits for a typing pause before sending text, sending only the last text', async () => {
    const send = vi.fn((_id: string, _payload: AnswerPayload) => Promise.resolve());
    const queue = new SaveQueue({ send });
    queue.put('essay', text('x'), 800);
    await vi.advanceTimersByTimeAsync(500);
    queue.put('essay', text('xy'), 800);
    await vi.advanceTimersByTimeAsync(500);
    expect(send).not.toHaveBeenCalled();
    expect(queue.hasPending()).toBe(true);
    await vi.advanceTimersByTimeAsync(300);
    expect(send.mock.calls).toEqual([['essay', text('xy')]]);
  });
});

describe('save queue failures', () => {
  it('puts a failed answer back, reports once, retries in the background and reports recovery', async () => {
    let down = true;
    const send = vi.fn(() => (down ? Promise.reject(new Error('offline')) : Promise.resolve()));
    const onFailing = vi.fn();
    const onRecovered = vi.fn();
    const queue = new SaveQueue({ send, retryMs: 1000, onFailing, onRecovered });
    queue.put('q1', keys('A'));
    queue.put('q2', keys('B'));
    await settle();
    expect(queue.getState()).toEqual({ pending: 2, failing: true });
    await vi.advanceTimersByTimeAsync(1000);
    expect(send).toHaveBeenCalledTimes(4);
    expect(onFailing).toHaveBeenCalledTimes(1);
    down = false;
    await vi.advanceTimersByTimeAsync(1000);
    expect(queue.getState()).toEqual({ pending: 0, failing: false });
    expect(onRecovered).toHaveBeenCalledTimes(1);
  });

  it('lets a newer answer given during a failing save win over the failed one', async () => {
    const service = manualService();
    const queue = new SaveQueue({ send: service.send, retryMs: 1000 });
    queue.put('q1', keys('A'));
    queue.put('q1', keys('B'));
    service.calls[0]!.reject(new Error('500'));
    await vi.advanceTimersByTimeAsync(1000);
    expect(service.calls.map((c) => c.payload)).toEqual([keys('A'), keys('B')]);
  });

  it('sends the same answer again after its save failed', async () => {
    const service = manualService();
    const queue = new SaveQueue({ send: service.send, retryMs: 60_000 });
    queue.put('q1', keys('A'));
    service.calls[0]!.reject(new Error('500'));
    await settle();
    queue.put('q1', keys('A'));
    expect(service.calls).toHaveLength(2);
  });
});

describe('save queue flush', () => {
  it('waits for the save in flight and then the answer queued behind it', async () => {
    const service = manualService();
    const queue = new SaveQueue({ send: service.send });
    queue.put('q1', keys('A'));
    queue.put('q1', keys('B'));
    queue.put('essay', text('draft'), 800);
    let result: boolean | undefined;
    void queue.flush().then((saved) => (result = saved));
    await settle();
    // The typed text goes at once instead of after the pause.
    expect(service.calls.map((c) => c.questionId)).toEqual(['q1', 'essay']);
    service.calls[0]!.resolve();
    service.calls[1]!.resolve();
    await settle();
    expect(result).toBeUndefined();
    expect(service.calls[2]!.payload).toEqual(keys('B'));
    service.calls[2]!.resolve();
    await settle();
    expect(result).toBe(true);
  });

  it.each([
    { name: 'recovers on the flush', failures: 1, saved: true, sends: 2 },
    { name: 'keeps failing', failures: 2, saved: false, sends: 2 },
  ])('re-sends an answer that failed earlier once; $name → saved $saved', async (row) => {
    let left = row.failures;
    const send = vi.fn(() => (left-- > 0 ? Promise.reject(new Error('503')) : Promise.resolve()));
    const queue = new SaveQueue({ send, retryMs: 60_000 });
    queue.put('q1', keys('A'));
    await settle();
    await expect(queue.flush()).resolves.toBe(row.saved);
    expect(send).toHaveBeenCalledTimes(row.sends);
    expect(queue.hasPending()).toBe(!row.saved);
  });

  it('succeeds at once with nothing pending', async () => {
    const send = vi.fn(() => Promise.resolve());
    await expect(new SaveQueue({ send }).flush()).resolves.toBe(true);
    expect(send).not.toHaveBeenCalled();
  });
});
