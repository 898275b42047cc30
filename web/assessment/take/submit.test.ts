import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import { submitAttempt } from './submit';

const refusal = (statusCode: number, message: string) =>
  new ApiError({ statusCode, error: 'Error', message });

describe('submitting an attempt', () => {
  it.each([
    { name: 'accepted', error: null, kind: 'done' },
    { name: 'already submitted', error: refusal(409, 'Attempt already submitted'), kind: 'done' },
    { name: 'no longer in progress', error: refusal(400, 'Attempt not in progress'), kind: 'done' },
    { name: 'no connection', error: ApiError.network(), kind: 'retry' },
    { name: 'service error', error: refusal(503, 'Service Unavailable'), kind: 'retry' },
    { name: 'unexpected throw', error: new TypeError('boom'), kind: 'retry' },
    { name: 'attempt missing', error: refusal(404, 'Attempt not found'), kind: 'refused' },
    { name: 'not yours', error: refusal(403, 'Not your attempt'), kind: 'refused' },
  ])('at the deadline, $name → $kind', async ({ error, kind }) => {
    const submit = vi.fn(() => (error ? Promise.reject(error) : Promise.resolve()));
    const outcome = await submitAttempt({ flush: () => Promise.resolve(true), submit }, true);
    expect(outcome.kind).toBe(kind);
  });

  it.each([
    { forced: false, kind: 'unsaved', submits: 0 },
    { forced: true, kind: 'done', submits: 1 },
  ])('with unsaved answers, forced $forced → $kind', async ({ forced, kind, submits }) => {
    const submit = vi.fn(() => Promise.resolve());
    const outcome = await submitAttempt({ flush: () => Promise.resolve(false), submit }, forced);
    expect(outcome.kind).toBe(kind);
    expect(submit).toHaveBeenCalledTimes(submits);
  });

  it('flushes before it submits', async () => {
    const order: string[] = [];
    await submitAttempt(
      {
        flush: async () => {
          order.push('flush');
          return true;
        },
        submit: async () => {
          order.push('submit');
        },
      },
      false,
    );
    expect(order).toEqual(['flush', 'submit']);
  });
});
