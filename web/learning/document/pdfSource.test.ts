import { http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { server } from '../../test/server';
import { choosePdfSource, planPdfSource } from './pdfSource';
import { createRangeTransport, fetchRange } from './rangeTransport';

const SERVICE = 'http://127.0.0.1:3006/api/v1';
const CDN = 'https://media.lumora.localhost';

describe('document source', () => {
  it.each([
    ['relative address', '/uploads/a.pdf', 10_000_000, 'service'],
    ['relative to the base path', 'files/a.pdf', null, 'service'],
    ['absolute on the service', 'http://127.0.0.1:3006/uploads/a.pdf', 10_000_000, 'service'],
    ['same host, other port', 'http://127.0.0.1:3007/a.pdf', 100, 'plain'],
    ['same host, other scheme', 'https://127.0.0.1:3006/a.pdf', 100, 'plain'],
    [
      'host that only starts like the service',
      'http://127.0.0.1.evil.example:3006/a.pdf',
      100,
      'plain',
    ],
    ['CDN, 524,287 bytes', `${CDN}/d/big.pdf`, 524_287, 'plain'],
    ['CDN, 524,288 bytes', `${CDN}/d/big.pdf`, 524_288, 'ranged'],
    ['CDN, size unknown', `${CDN}/d/big.pdf`, undefined, 'plain'],
  ])('%s', (_name, url, size, kind) => {
    expect(choosePdfSource(url, size, SERVICE)).toBe(kind);
  });

  it.each([
    [
      'relative',
      '/uploads/a.pdf',
      'http://127.0.0.1:3006/uploads/a.pdf',
      { Authorization: 'Bearer tok' },
    ],
    ['other port', 'http://127.0.0.1:3007/a.pdf', 'http://127.0.0.1:3007/a.pdf', undefined],
    ['CDN', `${CDN}/d/a.pdf`, `${CDN}/d/a.pdf`, undefined],
  ])('the bearer token goes only to the service origin (%s)', (_name, url, target, headers) => {
    const plan = planPdfSource(url, 1000, SERVICE, 'tok');
    expect(plan.url).toBe(target);
    expect(plan.kind === 'service' ? plan.headers : undefined).toEqual(headers);
  });

  it('signed out, a service document is asked for without an Authorization header', () => {
    expect(planPdfSource('/uploads/a.pdf', null, SERVICE, null)).toMatchObject({ headers: {} });
  });

  it('inside the shell the kind is chosen on the CDN address, then the ranges go through the media scheme', () => {
    installFakeBridge();
    expect(planPdfSource(`${CDN}/d/big.pdf?sig=1`, 600_000, SERVICE, 'tok')).toEqual({
      kind: 'ranged',
      url: 'media://localhost/d/big.pdf?sig=1',
      length: 600_000,
    });
    expect(planPdfSource(`${CDN}/d/small.pdf`, 1000, SERVICE, 'tok')).toEqual({
      kind: 'plain',
      url: 'media://localhost/d/small.pdf',
    });
  });
});

describe('byte ranges', () => {
  const file = Uint8Array.from({ length: 4096 }, (_, i) => i % 251);
  const FILE_URL = `${CDN}/d/file.pdf`;

  function serve(mode: 'ranges' | 'whole' | number) {
    const ranges: (string | null)[] = [];
    server.use(
      http.get(FILE_URL, ({ request }) => {
        const range = request.headers.get('range');
        ranges.push(range);
        if (typeof mode === 'number') return new HttpResponse('nope', { status: mode });
        if (mode === 'whole' || !range)
          return HttpResponse.arrayBuffer(file.slice().buffer, { status: 200 });
        const [, a, b] = /bytes=(\d+)-(\d+)/.exec(range) ?? [];
        const part = file.slice(Number(a), Number(b) + 1);
        return HttpResponse.arrayBuffer(part.buffer, {
          status: 206,
          headers: { 'Content-Range': `bytes ${a}-${b}/${file.length}` },
        });
      }),
    );
    return ranges;
  }

  it.each([
    ['a server that honours ranges', 'ranges' as const],
    ['a server that ignores them and sends the whole file', 'whole' as const],
  ])('yields exactly [begin, end) from %s', async (_name, mode) => {
    const ranges = serve(mode);
    const bytes = await fetchRange(FILE_URL, 1000, 1100);
    expect(Array.from(bytes)).toEqual(Array.from(file.slice(1000, 1100)));
    expect(ranges).toEqual(['bytes=1000-1099']);
  });

  it.each([403, 404, 500])('an answer %s fails with its status', async (status) => {
    serve(status);
    await expect(fetchRange(FILE_URL, 0, 10)).rejects.toThrow(`HTTP ${status}`);
  });

  it('a failed range reaches the viewer instead of leaving the renderer waiting', async () => {
    serve(404);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    class FakeBase {
      constructor(
        readonly length: number,
        readonly initialData: Uint8Array | null,
      ) {}
      onDataRange = vi.fn();
      abort() {}
    }
    const failures: string[] = [];
    const failed = new Promise<void>((resolve) => {
      const transport = createRangeTransport(FakeBase as never, FILE_URL, file.length, (e) => {
        failures.push(e.message);
        resolve();
      });
      transport.requestDataRange(0, 1024);
    });
    await failed;
    expect(failures).toEqual(['HTTP 404']);
    expect(console.error).toHaveBeenCalledWith('PDF range request failed', expect.any(Error));
  });
});
