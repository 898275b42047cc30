// The real shell under WebKitWebDriver: bridge and store files on disk, the
// media scheme against a loopback HTTPS CDN, what the window shows, and the sample
// import package it serves.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:https';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { Driver, freePort, type Session } from './webdriver';

const here = dirname(fileURLToPath(import.meta.url));
const binary = resolve(here, '../../build/lumora');
const cdnHost = 'media.lumora.localhost';
const segment = Buffer.from(Array.from({ length: 4096 }, (_, i) => i % 251));

interface CdnRequest {
  method: string;
  url: string;
  range?: string;
  referer?: string;
  host?: string;
}

// A CA and a server certificate for the CDN host, made fresh for this run.
function makeCertificates(dir: string): { ca: string; key: string; cert: string } {
  const ssl = (...args: string[]) => execFileSync('openssl', args, { cwd: dir, stdio: 'pipe' });
  ssl('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2', '-subj', '/CN=Lumora test CA',
    '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign');
  ssl('req', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'cdn.key', '-out', 'cdn.csr', '-subj', `/CN=${cdnHost}`);
  writeFileSync(join(dir, 'ext.cnf'), `subjectAltName=DNS:${cdnHost}\nextendedKeyUsage=serverAuth\n`);
  ssl('x509', '-req', '-in', 'cdn.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-out', 'cdn.pem', '-days', '2', '-extfile', 'ext.cnf');
  return { ca: join(dir, 'ca.pem'), key: join(dir, 'cdn.key'), cert: join(dir, 'cdn.pem') };
}

describe('the shell', () => {
  let work: string;
  let dataHome: string;
  let cdn: Server;
  let cdnRequests: CdnRequest[] = [];
  let driver: Driver;
  let session: Session;

  beforeAll(async () => {
    if (!existsSync(binary)) throw new Error(`${binary} is missing: build the shell first`);
    work = mkdtempSync(join(tmpdir(), 'lumora-shell-e2e-'));
    dataHome = join(work, 'data');
    const certs = makeCertificates(work);

    cdn = createServer({ key: readFileSync(certs.key), cert: readFileSync(certs.cert) }, (req, res) => {
      cdnRequests.push({ method: req.method ?? '', url: req.url ?? '', range: req.headers.range, referer: req.headers.referer, host: req.headers.host });
      const match = /^bytes=(\d+)-(\d+)$/.exec(req.headers.range ?? '');
      if (!req.url?.startsWith('/video/seg.ts')) {
        res.writeHead(404, { 'content-type': 'text/plain' }).end('missing');
      } else if (match) {
        const [start, end] = [Number(match[1]), Number(match[2])];
        res.writeHead(206, {
          'content-type': 'video/mp2t',
          'content-range': `bytes ${start}-${end}/${segment.length}`,
          'accept-ranges': 'bytes',
        });
        res.end(segment.subarray(start, end + 1));
      } else {
        res.writeHead(200, { 'content-type': 'video/mp2t', 'accept-ranges': 'bytes' }).end(segment);
      }
    });
    const cdnPort = await freePort();
    await new Promise<void>((r) => cdn.listen(cdnPort, '127.0.0.1', r));

    driver = await Driver.start({
      ...process.env,
      DISPLAY: inject('display'),
      XDG_DATA_HOME: dataHome,
      XDG_CACHE_HOME: join(work, 'cache'),
      NO_AT_BRIDGE: '1',
      GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX',
      LUMORA_MEDIA_CDN_HOST: cdnHost,
      LUMORA_MEDIA_CDN_CONNECT_TO: `127.0.0.1:${cdnPort}`,
      LUMORA_MEDIA_CA_FILE: certs.ca,
    });
    session = await driver.newSession(binary);
    await session.navigate('app://localhost/index.html');
  });

  afterAll(async () => {
    await session?.close().catch(() => undefined);
    await driver?.stop();
    cdn?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('stores a value through the bridge and keeps it in the store file', async () => {
    const result = await session.run<{ rid: number; pair: unknown; entries: unknown }>(`
      const bridge = window.__LUMORA_BRIDGE__;
      const rid = await bridge.invoke('plugin:store|load', { path: 'e2e-device.json', options: {} });
      await bridge.invoke('plugin:store|set', { rid, key: 'deviceId', value: 'thiết-bị-01' });
      const pair = await bridge.invoke('plugin:store|get', { rid, key: 'deviceId' });
      const entries = await bridge.invoke('plugin:store|entries', { rid });
      return { rid, pair, entries };
    `);
    expect(result.pair).toEqual(['thiết-bị-01', true]);
    expect(result.entries).toEqual([['deviceId', 'thiết-bị-01']]);
    const file = join(dataHome, 'vn.lumora.desktop', 'e2e-device.json');
    expect(JSON.parse(readFileSync(file, 'utf8'))).toEqual({ deviceId: 'thiết-bị-01' });
  });

  it('answers refused and failing calls with error strings', async () => {
    const errors = await session.run<unknown[]>(`
      const calls = [
        ['plugin:store|load', { path: '../outside.json' }],
        ['no_such_command', {}],
        ['set_capture_protection', { enabled: true }],
        ['set_capture_protection', { enabled: 'yes' }],
        ['plugin:store|get', [1, 2]],
        ['plugin:store|load', { path: 'n'.repeat(250) + '.json' }],
        ['plugin:store|load', { path: 'e2e-' + '😀'.slice(0, 1) + '.json' }],
      ];
      const out = [];
      for (const [cmd, args] of calls) {
        try { await window.__LUMORA_BRIDGE__.invoke(cmd, args); out.push('resolved'); } catch (e) { out.push(e); }
      }
      return out;
    `);
    expect(errors).toEqual([
      'invalid store name "../outside.json": expected a file name ending in .json',
      'command no_such_command not found',
      'window is not a Win32 window',
      'invalid args for command set_capture_protection: argument `enabled` must be a boolean',
      'invalid args for command plugin:store|get: expected a JSON object',
      'invalid store name: longer than 200 bytes',
      'invalid args for command plugin:store|load: `path` holds a lone UTF-16 surrogate, which is not valid text',
    ]);
    expect(existsSync(join(dataHome, 'outside.json'))).toBe(false);
  });

  it('offers the native channel to the top page only, through the bridge object', async () => {
    const seen = await session.run<Record<string, string>>(`
      const frame = document.createElement('iframe');
      frame.srcdoc = '<p>inner</p>';
      await new Promise((r) => { frame.onload = r; document.body.append(frame); });
      const inner = frame.contentWindow;
      const result = {
        top: typeof window.__LUMORA_BRIDGE__.invoke,
        topHandler: typeof window.webkit?.messageHandlers?.lumora,
        frameBridge: typeof inner.__LUMORA_BRIDGE__,
        frameHandler: typeof inner.webkit?.messageHandlers?.lumora,
      };
      frame.remove();
      return result;
    `);
    expect(seen).toEqual({ top: 'function', topHandler: 'undefined', frameBridge: 'undefined', frameHandler: 'undefined' });
  });

  it('proxies a ranged media request to the CDN', async () => {
    cdnRequests = [];
    const answer = await session.run<{ status: number; contentRange: string | null; length: number; first: number[] }>(`
      const res = await fetch('media://localhost/video/seg.ts?token=abc', { headers: { Range: 'bytes=0-1023' } });
      const body = new Uint8Array(await res.arrayBuffer());
      return { status: res.status, contentRange: res.headers.get('Content-Range'), length: body.length, first: Array.from(body.slice(0, 3)) };
    `);
    expect(answer).toEqual({ status: 206, contentRange: 'bytes 0-1023/4096', length: 1024, first: [0, 1, 2] });
    expect(cdnRequests).toEqual([
      { method: 'GET', url: '/video/seg.ts?token=abc', range: 'bytes=0-1023', referer: 'https://lumora.vn/', host: cdnHost },
    ]);
  });

  it('shows the embedded page in its window', async () => {
    // The page's router moves on from index.html (to the sign-in screen); the origin stays.
    expect(await session.url()).toMatch(/^app:\/\/localhost\//);
    const page = await session.run<{ root: boolean; scripts: number }>(`
      return { root: !!document.getElementById('root'), scripts: document.scripts.length };
    `);
    expect(page.root).toBe(true);
    // The display as a user would see it. (WebDriver's own screenshot needs a
    // GL renderer; the shell draws with cairo.)
    const out = join(here, 'test-results');
    mkdirSync(out, { recursive: true });
    const file = join(out, 'shell-window.png');
    execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'x11grab', '-i', inject('display'), '-frames:v', '1', file]);
    expect(readFileSync(file).subarray(1, 4).toString()).toBe('PNG');
  });

  it('offers the sample import package at the application root, as built', async () => {
    const built = readFileSync(resolve(here, '../../web/dist/mau-import-noi-dung.zip'));
    const served = await session.run<{ status: number; type: string; sha: string; size: number }>(`
      const res = await fetch('/mau-import-noi-dung.zip');
      const bytes = await res.arrayBuffer();
      const sha = [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
        .map((b) => b.toString(16).padStart(2, '0')).join('');
      return { status: res.status, type: res.headers.get('content-type'), sha, size: bytes.byteLength };
    `);
    expect(served).toEqual({
      status: 200,
      type: 'application/zip',
      sha: createHash('sha256').update(built).digest('hex'),
      size: built.length,
    });
  });
});
