import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api';
import { API, server } from '../../test/server';
import { enterAttempt } from './api';

const sheet = (status: string) => ({
  attempt: {
    id: `a-${status}`,
    scheduleId: 's1',
    studentId: 'u1',
    status: status === 'new' ? 'in_progress' : status,
    startedAt: '2026-03-02T08:00:00.000Z',
    submittedAt: null,
    scoreRaw: null,
    scorePercent: null,
    passed: null,
  },
  questions: [],
});

interface Failure {
  status: number;
  message: string;
}
const refused: Failure = { status: 409, message: 'Already have an in-progress attempt' };
const broken: Failure = { status: 500, message: 'boom' };

type Reply = ReturnType<typeof sheet> | null | Failure;
const answer = (reply: Reply | undefined) =>
  reply && 'status' in reply && typeof reply.status === 'number'
    ? HttpResponse.json({ error: 'Refused', message: reply.message }, { status: reply.status })
    : HttpResponse.json({ data: reply ?? null });

let paths: string[] = [];

/** Answers the service calls in order: reads of `attempts/me`, then the start. */
function service(reads: Reply[], start: Reply) {
  server.use(
    http.get(`${API}/exam-schedules/:scheduleId/attempts/me`, ({ request }) => {
      paths.push(new URL(request.url).pathname);
      return answer(reads.shift());
    }),
    http.post(`${API}/exam-schedules/:scheduleId/attempts/start`, () => answer(start)),
  );
}

describe('enterAttempt', () => {
  beforeEach(() => {
    paths = [];
  });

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
    ['the second read fails', [null, broken]],
    ['the second read finds a finished attempt', [null, sheet('submitted')]],
  ])('keeps the start error when %s', async (_name, reads) => {
    service([...reads], refused);
    const failure = await enterAttempt('s1').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ApiError);
    expect(failure).toMatchObject({ statusCode: 409, message: refused.message });
  });

  it('reads the attempt through the schedule path, encoding the id', async () => {
    service([sheet('in_progress')], null);
    await enterAttempt('a/b');
    expect(paths[0]).toBe('/api/v1/exam-schedules/a%2Fb/attempts/me');
  });
});
