import { readFileSync, statSync } from 'node:fs';
import { request } from 'node:https';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cdnPaths, ensureCertificates, ensureMedia } from '../src/cdn/assets.js';
import { startCdn, type RunningCdn } from '../src/cdn/index.js';
import { CDN_FILES, LARGE_PDF_PAGES, SMALL_PDF_PAGES } from '../src/cdn/layout.js';
import { readConfig, REPO_ROOT } from '../src/config.js';
import { SEED_COURSES } from '../src/store/seed-learning.js';

const HOST = 'media.lumora.localhost';
const WEB_ORIGIN = 'https://lumora.vn/';
const config = {
  ...readConfig({}),
  mediaCdnHost: HOST,
  webOrigin: WEB_ORIGIN,
  cdnPort: 0,
  cdnRequireReferer: false,
};
const www = cdnPaths(config.cdnDir).www;

interface CdnReply {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: Buffer;
}

let open: RunningCdn;
let guarded: RunningCdn;
let ca: Buffer;

/** A real TLS request that trusts only the development CA and checks the host name. */
function get(
  cdn: RunningCdn,
  path: string,
  headers: Record<string, string> = {},
  method = 'GET',
  servername = HOST,
): Promise<CdnReply> {
  return new Promise((resolve, reject) => {
    const req = request(
      { host: '127.0.0.1', port: cdn.port, path, method, headers, ca, servername },
      (res) => {
        const chunks: Buffer[] = [];
        res.on('data', (c: Buffer) => chunks.push(c));
        res.on('end', () =>
          resolve({ status: res.statusCode!, headers: res.headers, body: Buffer.concat(chunks) }),
        );
      },
    );
    req.on('error', reject);
    req.end();
  });
}

// The first run in a fresh checkout encodes the lecture and writes the PDFs.
beforeAll(async () => {
  open = await startCdn(config);
  guarded = await startCdn({ ...config, cdnRequireReferer: true });
  ca = readFileSync(open.caPath);
}, 120_000);
afterAll(async () => {
  await open?.close();
  await guarded?.close();
});

describe('media CDN over HTTPS', () => {
  const pdf = `/${CDN_FILES.largePdf}`;
  const size = () => statSync(join(www, CDN_FILES.largePdf)).size;

  it('serves a whole file with validators, caching and open CORS', async () => {
    const reply = await get(open, `/${CDN_FILES.hlsPlaylist}`);
    expect(reply.status).toBe(200);
    expect(reply.headers).toMatchObject({
      'content-type': 'application/vnd.apple.mpegurl',
      'accept-ranges': 'bytes',
      'cache-control': expect.stringContaining('max-age'),
      'access-control-allow-origin': '*',
      etag: expect.any(String),
      'last-modified': expect.any(String),
    });
    expect(reply.headers['access-control-expose-headers']).toContain('Content-Range');
  });

  it.each([
    { range: 'bytes=0-1023', start: 0, end: 1023 },
    { range: 'bytes=1000-', start: 1000, end: -1 },
    { range: 'bytes=-100', start: -100, end: -1 },
    { range: 'bytes=5-9999999999', start: 5, end: -1 },
  ])('answers $range with 206 and the exact bytes', async ({ range, start, end }) => {
    const total = size();
    const first = start < 0 ? total + start : start;
    const last = end < 0 ? total - 1 : end;
    const reply = await get(open, pdf, { Range: range });
    expect(reply.status).toBe(206);
    expect(reply.headers['content-range']).toBe(`bytes ${first}-${last}/${total}`);
    expect(reply.headers['content-length']).toBe(String(last - first + 1));
    expect(
      reply.body.equals(readFileSync(join(www, CDN_FILES.largePdf)).subarray(first, last + 1)),
    ).toBe(true);
  });

  it('refuses a range past the end with 416', async () => {
    const reply = await get(open, pdf, { Range: `bytes=${size()}-` });
    expect(reply.status).toBe(416);
    expect(reply.headers['content-range']).toBe(`bytes */${size()}`);
  });

  it('answers HEAD with the headers and no body', async () => {
    const reply = await get(open, pdf, {}, 'HEAD');
    expect(reply.status).toBe(200);
    expect(reply.headers['content-length']).toBe(String(size()));
    expect(reply.body.length).toBe(0);
  });

  it('answers 304 to a matching validator and the file to a stale one', async () => {
    const first = await get(open, pdf, { Range: 'bytes=0-0' });
    const etag = String(first.headers.etag);
    const cases: { headers: Record<string, string>; status: number }[] = [
      { headers: { 'If-None-Match': etag }, status: 304 },
      { headers: { 'If-None-Match': `W/${etag}` }, status: 304 },
      { headers: { 'If-Modified-Since': String(first.headers['last-modified']) }, status: 304 },
      { headers: { 'If-None-Match': '"old"' }, status: 200 },
      // A range against an old version gets the whole current file.
      { headers: { Range: 'bytes=0-9', 'If-Range': '"old"' }, status: 200 },
    ];
    for (const c of cases) {
      const reply = await get(open, pdf, c.headers);
      expect(reply.status, JSON.stringify(c.headers)).toBe(c.status);
      if (c.status === 304) expect(reply.body.length).toBe(0);
    }
  });

  it.each([
    '/docs/khong-co.pdf',
    '/../tls/server.key',
    '/%2e%2e/tls/server.key',
    '/video/%2e%2e/%2e%2e/tls/ca.pem',
    '/docs',
  ])('answers 404 for %s', async (path) => {
    expect((await get(open, path)).status).toBe(404);
  });

  it('answers the preflight a page makes before a ranged request', async () => {
    const reply = await get(open, pdf, { Origin: 'http://127.0.0.1:5175' }, 'OPTIONS');
    expect(reply.status).toBe(204);
    expect(reply.headers['access-control-allow-headers']).toBe('Range');
  });

  it.each([
    { referer: undefined, status: 403 },
    { referer: 'https://evil.example/', status: 403 },
    { referer: 'https://lumora.vn', status: 403 },
    { referer: WEB_ORIGIN, status: 200 },
  ])('with the Referer check on, Referer $referer gets $status', async ({ referer, status }) => {
    const headers: Record<string, string> = referer ? { Referer: referer } : {};
    expect((await get(guarded, `/${CDN_FILES.hlsPlaylist}`, headers)).status).toBe(status);
    // Without the check the browser in development needs no Referer at all.
    expect((await get(open, `/${CDN_FILES.hlsPlaylist}`, headers)).status).toBe(200);
  });

  it.each(['localhost', HOST])('presents a certificate valid for %s', async (name) => {
    expect((await get(open, `/${CDN_FILES.hlsPlaylist}`, {}, 'HEAD', name)).status).toBe(200);
  });
});

describe('generated media', () => {
  it('cuts a 24 s lecture into six 4 s segments that all exist', () => {
    const playlist = readFileSync(join(www, CDN_FILES.hlsPlaylist), 'utf8');
    const segments = playlist.split('\n').filter((line) => line.endsWith('.ts'));
    expect(playlist).toContain('#EXT-X-TARGETDURATION:4');
    expect(playlist).toContain('#EXT-X-ENDLIST');
    expect(segments).toHaveLength(6);
    for (const segment of segments) {
      expect(statSync(join(www, 'video/mau-bai-giang', segment)).size).toBeGreaterThan(0);
    }
  });

  it.each([
    { file: CDN_FILES.smallPdf, pages: SMALL_PDF_PAGES, large: false },
    { file: CDN_FILES.largePdf, pages: LARGE_PDF_PAGES, large: true },
  ])(
    'writes $file readable by a PDF renderer, with Vietnamese text',
    async ({ file, pages, large }) => {
      const data = readFileSync(join(www, file));
      // Viewers fetch documents of 512 KiB and more in ranges.
      expect(data.length >= 512 * 1024).toBe(large);
      const doc = await getDocument({ data: new Uint8Array(data), verbosity: 0 }).promise;
      expect(doc.numPages).toBe(pages);
      const last = await doc.getPage(pages);
      const text = (await last.getTextContent()).items
        .map((i) => ('str' in i ? i.str : ''))
        .join(' ');
      expect(text).toContain('Ràng buộc định thời');
      expect(text).toContain(`${pages}/${pages}`);
      await doc.destroy();
    },
  );

  it('keeps its CA where development shells look for it by default', async () => {
    // A computed specifier: the settings module is plain JavaScript without types.
    const url = pathToFileURL(join(REPO_ROOT, 'config/settings.mjs')).href;
    const { loadSettings } = (await import(url)) as {
      loadSettings: (profile: string, env: object) => Record<string, string>;
    };
    expect(loadSettings('development', {}).mediaExtraCaFile).toBe(open.caPath);
    expect(loadSettings('release', {}).mediaExtraCaFile).toBe('');
  });

  it('reuses what an earlier start made', async () => {
    const cert = readFileSync(join(config.cdnDir, 'tls/server.pem'));
    const before = statSync(join(www, CDN_FILES.largePdf)).mtimeMs;
    const again = await ensureCertificates(config.cdnDir, HOST);
    await ensureMedia(
      config.cdnDir,
      SEED_COURSES.map((c) => c.slug),
    );
    expect(again.cert.equals(cert)).toBe(true);
    expect(statSync(join(www, CDN_FILES.largePdf)).mtimeMs).toBe(before);
  });
});
