import { http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { API, server } from '../../test/server';
import { saveAnswer } from '../schedules/api';
import { SaveQueue } from './saveQueue';

const ANSWERS = `${API}/exam-attempts/a1/answers`;

/** The real save call behind the queue; background retries kept out of the way. */
function queueOverService(answer: () => Response) {
  const bodies: unknown[] = [];
  server.use(
    http.put(ANSWERS, async ({ request }) => {
      bodies.push(await request.json());
      return answer();
    }),
  );
  const failing = vi.fn();
  const queue = new SaveQueue({
    send: (questionId, payload) => saveAnswer('a1', questionId, payload),
    retryMs: 60_000,
    onFailing: failing,
  });
  return { queue, bodies, failing };
}

describe('an answer save counts only when the service acknowledged it', () => {
  it.each([
    [
      'a proxy page with 200',
      () => new HttpResponse('<html>Portal</html>', { headers: { 'Content-Type': 'text/html' } }),
    ],
    ['an empty body', () => new HttpResponse(null, { status: 200 })],
    [
      'cut-off JSON',
      () => new HttpResponse('{"da', { headers: { 'Content-Type': 'application/json' } }),
    ],
    ['another record', () => HttpResponse.json({ data: { saved: 'maybe' } })],
    ['no envelope', () => HttpResponse.json({ ok: true })],
  ])('%s leaves the answer queued', async (_name, answer) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { queue, bodies, failing } = queueOverService(answer);
    queue.put('q1', { selectedKeys: ['B'] });
    expect(await queue.flush()).toBe(false);
    expect(queue.getState()).toEqual({ pending: 1, failing: true });
    expect(failing).toHaveBeenCalledTimes(1);
    // Sent when given and once more by the flush, each time refused as a receipt.
    expect(bodies).toEqual([
      { questionId: 'q1', selectedKeys: ['B'] },
      { questionId: 'q1', selectedKeys: ['B'] },
    ]);
    queue.close();
  });

  it('an acknowledged save empties the queue, and a failed one is sent again at the flush', async () => {
    let acknowledge = false;
    const { queue, bodies } = queueOverService(() =>
      acknowledge ? HttpResponse.json({ data: null }) : new HttpResponse(null, { status: 200 }),
    );
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    queue.put('q1', { selectedKeys: [], answerText: 'Máy Moore' });
    expect(await queue.flush()).toBe(false);
    acknowledge = true;
    expect(await queue.flush()).toBe(true);
    expect(queue.getState().pending).toBe(0);
    expect(bodies).toHaveLength(3);
    expect(bodies.at(-1)).toEqual({ questionId: 'q1', selectedKeys: [], answerText: 'Máy Moore' });
    queue.close();
  });
});
