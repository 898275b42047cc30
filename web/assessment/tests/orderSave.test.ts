import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DelayedOrderSave } from './orderSave';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function setup(result: () => Promise<void> = () => Promise.resolve()) {
  const sent: string[][] = [];
  const busy: boolean[] = [];
  const failures: unknown[] = [];
  const saver = new DelayedOrderSave({
    send: (ids) => {
      sent.push(ids);
      return result();
    },
    onFailure: (e) => failures.push(e),
    onBusyChange: (b) => busy.push(b),
  });
  return { saver, sent, busy, failures };
}

describe('delayed order save', () => {
  it('three drops within five seconds send one order call with the final order', async () => {
    const { saver, sent, busy } = setup();
    saver.drop(['b', 'a', 'c']);
    await vi.advanceTimersByTimeAsync(2000);
    saver.drop(['b', 'c', 'a']);
    await vi.advanceTimersByTimeAsync(2000);
    saver.drop(['c', 'b', 'a']);
    await vi.advanceTimersByTimeAsync(4999);
    expect(sent).toEqual([]);
    expect(saver.busy).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent).toEqual([['c', 'b', 'a']]);
    expect(saver.busy).toBe(false);
    expect(busy).toEqual([true, false]);
  });

  it('leaving the screen sends the waiting order at once, and only once', async () => {
    const { saver, sent } = setup();
    saver.drop(['b', 'a']);
    await vi.advanceTimersByTimeAsync(1000);
    await saver.flush();
    expect(sent).toEqual([['b', 'a']]);
    await vi.advanceTimersByTimeAsync(10_000);
    await saver.flush();
    expect(sent).toHaveLength(1);
  });

  it('stays busy while the order is on its way, and reports a failure', async () => {
    let reject!: (e: unknown) => void;
    const { saver, failures } = setup(() => new Promise((_, r) => (reject = r)));
    saver.drop(['b', 'a']);
    await vi.advanceTimersByTimeAsync(5000);
    expect(saver.busy).toBe(true);
    reject(new Error('refused'));
    await vi.advanceTimersByTimeAsync(0);
    expect(saver.busy).toBe(false);
    expect(failures).toHaveLength(1);
  });
});
