import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ORG_IDS } from '../src/store/seed.js';
import { EMAILS, startService, type Service } from './harness.js';

let svc: Service;
const tokens: Record<string, string> = {};

async function tokenIn(email: string, orgId?: string): Promise<string> {
  const session = await svc.signIn(email);
  if (!orgId) return session.accessToken;
  const reply = await svc.api('POST', '/auth/context', {
    token: session.accessToken,
    body: { orgId },
  });
  expect(reply.status).toBe(200);
  return reply.body.data.accessToken;
}

beforeAll(async () => {
  svc = await startService();
  tokens.learner = await tokenIn(EMAILS.learner);
  tokens.viewTeacher = await tokenIn(EMAILS.twoOrgTeacher, ORG_IDS.saoMai);
  tokens.editTeacher = await tokenIn(EMAILS.staffWithLinked, ORG_IDS.bachKhoa);
  tokens.owner = await tokenIn(EMAILS.owner, ORG_IDS.bachKhoa);
  tokens.otherOrgTeacher = await tokenIn(EMAILS.oneOrgTeacher);
});
afterAll(() => svc.close());

const api = (who: string, method: string, path: string, body?: unknown) =>
  svc.api(method, path, { token: tokens[who], ...(body === undefined ? {} : { body }) });

function form(fileName: string, type: string, data: Buffer): { body: Buffer; contentType: string } {
  const boundary = '----lumora-test-boundary';
  const head = Buffer.from(
    `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="${fileName}"\r\n` +
      `Content-Type: ${type}\r\n\r\n`,
  );
  const tail = Buffer.from(`\r\n--${boundary}--\r\n`);
  return {
    body: Buffer.concat([head, data, tail]),
    contentType: `multipart/form-data; boundary=${boundary}`,
  };
}

async function multipart(who: string, fileName: string, type: string, data: Buffer) {
  const { body, contentType } = form(fileName, type, data);
  const response = await fetch(`${svc.base}/api/v1/media/upload?purpose=lecture`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${tokens[who]}`, 'Content-Type': contentType },
    body,
  });
  return { status: response.status, body: (await response.json()) as { data: { id: string } } };
}

/** A seeded entry of the first organization that nothing uses. */
async function freshBachKhoaEntry(): Promise<string> {
  const reply = await multipart('owner', 'so-do.png', 'image/png', Buffer.from('PNG-bytes'));
  expect(reply.status).toBe(201);
  return reply.body.data.id;
}

const usedBachKhoaEntry = () =>
  [...svc.ctx.db.learning.media.values()].find((m) => m.orgId === ORG_IDS.bachKhoa)!.id;
const saoMaiEntry = () =>
  [...svc.ctx.db.learning.media.values()].find((m) => m.orgId === ORG_IDS.saoMai)?.id;

describe('who may read and write the media library', () => {
  const callers = ['learner', 'viewTeacher', 'editTeacher', 'owner', 'otherOrgTeacher'] as const;
  // Statuses per caller, in the order above. The view teacher and the other teacher sit in the
  // second organization, so entries of the first answer them 404 like unknown ones.
  const table: {
    call: string;
    run: (who: string) => Promise<{ status: number }>;
    expected: number[];
  }[] = [
    {
      call: 'capabilities',
      run: (w) => api(w, 'GET', '/media/capabilities'),
      expected: [403, 200, 200, 200, 200],
    },
    {
      call: 'list',
      run: (w) => api(w, 'GET', '/media?limit=5'),
      expected: [403, 200, 200, 200, 200],
    },
    {
      call: 'summary',
      run: (w) => api(w, 'GET', '/media/summary'),
      expected: [403, 200, 200, 200, 200],
    },
    {
      call: 'read an entry of the first organization',
      run: (w) => api(w, 'GET', `/media/${usedBachKhoaEntry()}`),
      expected: [403, 404, 200, 200, 404],
    },
    {
      call: 'rename it',
      run: (w) => api(w, 'PATCH', `/media/${usedBachKhoaEntry()}`, { title: 'Tên mới' }),
      expected: [403, 403, 200, 200, 404],
    },
    {
      call: 'hide it',
      run: (w) => api(w, 'POST', `/media/${usedBachKhoaEntry()}/hide`),
      expected: [403, 403, 200, 200, 404],
    },
    {
      call: 'restore it',
      run: (w) => api(w, 'POST', `/media/${usedBachKhoaEntry()}/restore`),
      expected: [403, 403, 200, 200, 404],
    },
    {
      call: 'delete a fresh entry',
      run: async (w) => {
        const id = await freshBachKhoaEntry();
        return api(w, 'DELETE', `/media/${id}?confirm=${id}`);
      },
      expected: [403, 403, 200, 200, 404],
    },
    {
      call: 'create a resumable upload',
      run: (w) =>
        api(w, 'POST', '/media/uploads', {
          fileName: 'bai-giang.mp4',
          mimeType: 'video/mp4',
          sizeBytes: 10,
          title: 'bai-giang',
        }),
      expected: [403, 403, 201, 201, 201],
    },
    {
      call: 'multipart upload',
      run: (w) => multipart(w, 'anh.png', 'image/png', Buffer.from('x')),
      expected: [403, 403, 201, 201, 201],
    },
  ];

  it.each(table)('$call', async ({ run, expected }) => {
    const statuses: number[] = [];
    for (const who of callers) statuses.push((await run(who)).status);
    expect(statuses).toEqual(expected);
  });

  it('a view teacher reads their own organization but is refused every write there', async () => {
    const id = saoMaiEntry();
    if (!id) return;
    expect((await api('viewTeacher', 'GET', `/media/${id}`)).status).toBe(200);
    const refused = await api('viewTeacher', 'PATCH', `/media/${id}`, { title: 'X' });
    expect(refused.status).toBe(403);
    expect(refused.body.message).toBe('Edit permission required');
  });
});

describe('library entries', () => {
  it('stores a multipart file, renames, hides into the hidden tab and restores', async () => {
    const id = await freshBachKhoaEntry();
    const entry = await api('owner', 'GET', `/media/${id}`);
    expect(entry.body.data).toMatchObject({
      type: 'image',
      status: 'ready',
      sizeBytes: 9,
      fileName: 'so-do.png',
    });
    expect(
      (await api('owner', 'PATCH', `/media/${id}`, { title: '  Sơ đồ khối  ' })).body.data.title,
    ).toBe('Sơ đồ khối');
    const hidden = await api('owner', 'POST', `/media/${id}/hide`);
    expect(hidden.body.data.hiddenAt).not.toBeNull();
    const ids = async (q: string) =>
      (await api('owner', 'GET', `/media?limit=100&${q}`)).body.data.map(
        (e: { id: string }) => e.id,
      );
    expect(await ids('hidden=true')).toContain(id);
    expect(await ids('')).not.toContain(id);
    expect(await ids('search=so do khoi')).not.toContain(id); // hidden entries stay out of the library tab
    await api('owner', 'POST', `/media/${id}/restore`);
    expect(await ids('search=SO DO KHOI')).toContain(id);
  });

  it('refuses to delete an entry in use or without the matching confirmation', async () => {
    const used = usedBachKhoaEntry();
    expect(
      (await api('owner', 'GET', `/media/${used}/references`)).body.data.lectures,
    ).toBeGreaterThan(0);
    expect((await api('owner', 'DELETE', `/media/${used}?confirm=${used}`)).status).toBe(409);
    const fresh = await freshBachKhoaEntry();
    expect((await api('owner', 'DELETE', `/media/${fresh}?confirm=other`)).status).toBe(400);
  });

  it('moves a video through the encoder steps, and a failed one back to processing on retry', async () => {
    const reply = await multipart('owner', 'bai-1.mp4', 'video/mp4', Buffer.alloc(64, 1));
    const id = reply.body.data.id;
    const advance = (to?: string) =>
      svc.call('POST', `/dev/media/${id}/advance`, { body: to ? { to } : {} });
    const steps = [];
    for (let n = 0; n < 4; n++) steps.push((await advance()).body.data);
    expect(steps.map((s) => s.progressPct)).toEqual([25, 50, 75, 100]);
    expect(steps[3]).toMatchObject({ status: 'ready' });
    expect(steps[3].processingSteps.map((s: { step: string }) => s.step)).toEqual([
      'probe',
      'transcode',
      'package',
      'thumbnail',
    ]);

    const second = (await multipart('owner', 'bai-2.mp4', 'video/mp4', Buffer.alloc(8, 1))).body
      .data.id;
    await svc.call('POST', `/dev/media/${second}/advance`, { body: { to: 'failed' } });
    expect((await api('owner', 'POST', `/media/${second}/retry`)).status).toBe(200);
    expect((await api('owner', 'GET', `/media/${second}`)).body.data.status).not.toBe('failed');
  });
});

describe('resumable uploads', () => {
  const TUS = { 'Tus-Resumable': '1.0.0' };

  async function createEntry(size: number) {
    const reply = await api('owner', 'POST', '/media/uploads', {
      fileName: 'ghi-hinh.mp4',
      mimeType: 'video/mp4',
      sizeBytes: size,
      title: 'ghi-hinh',
    });
    expect(reply.status).toBe(201);
    const { id, upload } = reply.body.data;
    expect(upload.kind).toBe('tus');
    return {
      id: id as string,
      endpoint: upload.endpoint as string,
      headers: upload.headers as Record<string, string>,
    };
  }

  it('creates, appends with offset checks, survives a dropped request and completes', async () => {
    const data = Buffer.alloc(3000, 7);
    const { id, endpoint, headers } = await createEntry(data.length);
    const created = await fetch(endpoint, {
      method: 'POST',
      headers: { ...TUS, ...headers, 'Upload-Length': String(data.length) },
    });
    expect(created.status).toBe(201);
    const location = created.headers.get('location')!;
    expect(location).toBe(`${endpoint}/${id}`);

    const patch = (offset: number, body: Buffer, extra: Record<string, string> = headers) =>
      fetch(location, {
        method: 'PATCH',
        headers: {
          ...TUS,
          ...extra,
          'Upload-Offset': String(offset),
          'Content-Type': 'application/offset+octet-stream',
        },
        body,
      });
    // The drop is armed for the second request that carries bytes: the first goes through whole,
    // and refused requests do not count.
    await svc.call('POST', '/dev/media/drop-next-patch', {
      body: { afterBytes: 1, skipPatches: 1 },
    });
    const first = await patch(0, data.subarray(0, 1000));
    expect(first.status).toBe(204);
    expect(first.headers.get('upload-offset')).toBe('1000');
    // Wrong offset, and no token at all.
    expect((await patch(0, data.subarray(0, 10))).status).toBe(409);
    expect((await patch(1000, data.subarray(1000, 1010), {})).status).toBe(403);

    await expect(patch(1000, data.subarray(1000, 3000))).rejects.toThrow();
    const head = await fetch(location, { method: 'HEAD', headers: { ...TUS, ...headers } });
    const offset = Number(head.headers.get('upload-offset'));
    expect(offset).toBeGreaterThan(1000);
    expect(head.headers.get('upload-length')).toBe('3000');

    expect((await patch(offset, data.subarray(offset))).status).toBe(204);
    const counters = (await svc.call('GET', `/dev/media/${id}/received`)).body.data;
    expect(counters).toMatchObject({ offset: 3000, creations: 1, status: 'processing' });
    // Every byte once, plus at most the part of the dropped request that was resent.
    expect(counters.received).toBeLessThan(3000 + 2000);
    expect((await api('owner', 'GET', `/media/${id}`)).body.data.status).not.toBe('uploading');
  });

  it('answers OPTIONS with the protocol it speaks', async () => {
    const { endpoint } = await createEntry(10);
    const reply = await fetch(endpoint, { method: 'OPTIONS' });
    expect(reply.headers.get('tus-version')).toBe('1.0.0');
    expect(reply.headers.get('tus-extension')).toContain('creation');
  });
});
