import { http, HttpResponse } from 'msw';
import { z } from 'zod/mini';
import { describe, expect, it, vi } from 'vitest';
import { API, server } from '../../test/server';
import { endpoint } from '../contract/endpoint';
import { ApiError, INVALID_ANSWER_MESSAGE } from './ApiError';
import { call } from './call';

const courses = endpoint({
  method: 'GET',
  path: '/catalog/courses',
  response: z.array(z.object({ id: z.string(), title: z.string() })),
});

// What a captive portal, a proxy or a broken deployment may answer with a success status.
const unusable: [string, () => Response][] = [
  [
    'an HTML page',
    () =>
      new HttpResponse('<!doctype html><title>Wi-Fi</title>', {
        status: 200,
        headers: { 'Content-Type': 'text/html' },
      }),
  ],
  ['an empty body', () => new HttpResponse(null, { status: 200 })],
  [
    'cut-off JSON',
    () =>
      new HttpResponse('{"data":[{"id":"c1","ti', {
        headers: { 'Content-Type': 'application/json' },
      }),
  ],
  ['JSON without the envelope', () => HttpResponse.json([{ id: 'c1', title: 'Vi mạch' }])],
  ['the wrong shape', () => HttpResponse.json({ data: { items: [], total: 0 } })],
  ['a record missing a field', () => HttpResponse.json({ data: [{ id: 'c1' }] })],
];

describe('answers checked against their declaration', () => {
  it.each(unusable)('turns %s into a Vietnamese error', async (_name, answer) => {
    const warned = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    server.use(http.get(`${API}/catalog/courses`, answer));
    const failure = await call(courses).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ApiError);
    expect(failure).toMatchObject({
      statusCode: 200,
      error: 'InvalidAnswer',
      message: INVALID_ANSWER_MESSAGE,
    });
    // The technical reason goes to the console, not to the screen.
    expect(warned).toHaveBeenCalled();
  });

  it('hands a fitting answer over, without members the declaration does not name', async () => {
    server.use(
      http.get(`${API}/catalog/courses`, () =>
        HttpResponse.json({ data: [{ id: 'c1', title: 'Vi mạch', extra: 1 }] }),
      ),
    );
    expect(await call(courses)).toEqual([{ id: 'c1', title: 'Vi mạch' }]);
  });
});
