import { describe, expect, it } from 'vitest';
import { http, HttpResponse } from 'msw';
import { API, server } from '../../test/server';
import { addPart, renamePart } from './api';

/** Answers every part write with a part and keeps the bodies the page sent. */
function partServer() {
  const bodies: unknown[] = [];
  const answer = async ({ request }: { request: Request }) => {
    bodies.push(await request.json());
    return HttpResponse.json({ data: { id: 7, name: null, questions: [] } });
  };
  server.use(
    http.post(`${API}/tests/t1/parts`, answer),
    http.patch(`${API}/tests/t1/parts/7`, answer),
  );
  return bodies;
}

describe('part names as sent', () => {
  it.each([
    ['  Trắc nghiệm  ', { name: 'Trắc nghiệm' }],
    // A cleared name must reach the service as a clear, not as nothing to change.
    ['', { name: null }],
    ['   ', { name: null }],
  ])('renaming to %j sends %j', async (typed, body) => {
    const bodies = partServer();
    await renamePart('t1', 7, typed);
    expect(bodies).toEqual([body]);
  });

  it.each([
    [' Tự luận ', { name: 'Tự luận' }],
    ['  ', {}],
  ])('adding %j sends %j', async (typed, body) => {
    const bodies = partServer();
    await addPart('t1', typed);
    expect(bodies).toEqual([body]);
  });
});
