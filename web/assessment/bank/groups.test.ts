import { describe, expect, it } from 'vitest';
import { http, HttpResponse } from 'msw';
import { API, server } from '../../test/server';
import { patchGroup, postGroup } from './api';

/** Answers group writes with a group and keeps the bodies the page sent. */
function groupServer() {
  const bodies: unknown[] = [];
  const answer = async ({ request }: { request: Request }) => {
    bodies.push(await request.json());
    return HttpResponse.json({ data: { id: 'g1', name: 'Nhóm', description: null } });
  };
  server.use(
    http.post(`${API}/question-groups`, answer),
    http.patch(`${API}/question-groups/g1`, answer),
  );
  return bodies;
}

describe('question group bodies', () => {
  it.each([
    [' Mạch số ', ' Bài tập tổng hợp ', { name: 'Mạch số', description: 'Bài tập tổng hợp' }],
    // Emptying the description clears it on the service; leaving it out would keep the old text.
    ['Mạch số', '', { name: 'Mạch số', description: null }],
    ['Mạch số', '   ', { name: 'Mạch số', description: null }],
  ])('a change of %j / %j sends %j', async (name, description, body) => {
    const bodies = groupServer();
    await patchGroup('g1', { name, description });
    expect(bodies).toEqual([body]);
  });

  it.each([
    ['Mạch số', ' Ôn tập ', { name: 'Mạch số', description: 'Ôn tập' }],
    ['Mạch số', '  ', { name: 'Mạch số' }],
  ])('a new group %j / %j sends %j', async (name, description, body) => {
    const bodies = groupServer();
    await postGroup({ name, description });
    expect(bodies).toEqual([body]);
  });
});
