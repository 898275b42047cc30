import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import type * as CoreApi from '../../core/api';
import { enterAttempt } from './api';

const request = vi.hoisted(() => vi.fn());
vi.mock('../../core/api', async (original) => ({
  ...(await original<typeof CoreApi>()),
  request,
}));

const sheet = (status: string) => ({ attempt: { id: `a-${status}`, status }, questions: [] });
const refused = new ApiError({
  statusCode: 409,
  error: 'Conflict',
  message: 'Already have an in-progress attempt',
});

type Reply = unknown;
/** Answers the service calls in order: reads of `attempts/me`, then the start. */
function service(reads: Reply[], start: Reply) {
  request.mockImplementation((...args: unknown[]) => {
    const path = String(args[0]);
    const reply = path.endsWith('/attempts/start') ? start : reads.shift();
    return reply instanceof Error ? Promise.reject(reply) : Promise.resolve(reply);
  });
}

describe('enterAttempt', () => {
  beforeEach(() => request.mockReset());

  it.each([
    [
      'resumes a running attempt',
      [sheet('in_progress')],
      sheet('in_progress'),
      false,
      { kind: 'take', id: 'a-in_progress' },
    ],
    [
      'opens the result of a finished attempt',
      [sheet('graded')],
      sheet('in_progress'),
      false,
      { kind: 'finished', id: 'a-graded' },
    ],
    ['starts when there is none', [null], sheet('new'), false, { kind: 'take', id: 'a-new' }],
    [
      'starts on a retake when the attempt is finished',
      [sheet('submitted')],
      sheet('new'),
      true,
      { kind: 'take', id: 'a-new' },
    ],
    [
      'resumes what another device started when the start is refused',
      [null, sheet('in_progress')],
      refused,
      false,
      { kind: 'take', id: 'a-in_progress' },
    ],
  ])('%s', async (_name, reads, start, retake, expected) => {
    service([...reads], start);
    const outcome = await enterAttempt('s1', { retake });
    const id = outcome.kind === 'take' ? outcome.sheet.attempt.id : outcome.attempt.id;
    expect({ kind: outcome.kind, id }).toEqual(expected);
  });

  it.each([
    ['the second read finds nothing', [null, null]],
    [
      'the second read fails',
      [null, new ApiError({ statusCode: 500, error: 'Internal Server Error', message: 'boom' })],
    ],
    ['the second read finds a finished attempt', [null, sheet('submitted')]],
  ])('keeps the start error when %s', async (_name, reads) => {
    service([...reads], refused);
    await expect(enterAttempt('s1')).rejects.toBe(refused);
  });

  it('reads the attempt through the schedule path, encoding the id', async () => {
    service([sheet('in_progress')], null);
    await enterAttempt('a/b');
    expect(request.mock.calls[0]?.[0]).toBe('/exam-schedules/a%2Fb/attempts/me');
  });
});
