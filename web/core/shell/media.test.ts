import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { mediaStreamBase, mediaStreamUrl, resolveServiceUrl, rewriteMediaUrl } from './media';

const CDN = 'media.lumora.localhost';
const LINUX_UA = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const WINDOWS_UA = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120';

describe('rewriteMediaUrl', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ['inside, playlist', true, LINUX_UA, `https://${CDN}/v/1/index.m3u8`, 'media://localhost/v/1/index.m3u8'],
    ['inside, query kept, fragment dropped', true, LINUX_UA, `https://${CDN}/doc.pdf?sig=a%2Fb&e=1#page=3`, 'media://localhost/doc.pdf?sig=a%2Fb&e=1'],
    ['inside, Windows engine', true, WINDOWS_UA, `https://${CDN}/p.jpg`, 'http://media.localhost/p.jpg'],
    ['inside, explicit port', true, LINUX_UA, `https://${CDN}:8443/p.jpg`, `https://${CDN}:8443/p.jpg`],
    ['inside, plain http', true, LINUX_UA, `http://${CDN}/p.jpg`, `http://${CDN}/p.jpg`],
    ['inside, other host', true, LINUX_UA, 'https://evil.example/p.jpg', 'https://evil.example/p.jpg'],
    ['inside, look-alike host', true, LINUX_UA, `https://${CDN}.evil.example/p.jpg`, `https://${CDN}.evil.example/p.jpg`],
    ['inside, relative', true, LINUX_UA, '/uploads/p.jpg', '/uploads/p.jpg'],
    ['inside, empty', true, LINUX_UA, '', ''],
    ['outside the shell', false, LINUX_UA, `https://${CDN}/v/1/index.m3u8`, `https://${CDN}/v/1/index.m3u8`],
  ])('%s', (_name, inShell, userAgent, url, expected) => {
    if (inShell) installFakeBridge();
    vi.stubGlobal('navigator', { ...navigator, userAgent });
    expect(rewriteMediaUrl(url, CDN)).toBe(expected);
  });
});

describe('resolveServiceUrl', () => {
  it.each([
    ['/uploads/a.png', 'http://127.0.0.1:3006/uploads/a.png'],
    ['uploads/a.png', 'http://127.0.0.1:3006/api/v1/uploads/a.png'],
    [`https://${CDN}/a.png`, `https://${CDN}/a.png`],
    ['', ''],
  ])('%s → %s', (url, expected) => {
    expect(resolveServiceUrl(url, 'http://127.0.0.1:3006/api/v1/')).toBe(expected);
  });
});

describe('the shell stream endpoint', () => {
  const BASE = `http://127.0.0.1:40000/${'0f'.repeat(32)}`;

  afterEach(() => {
    delete window.__LUMORA_BRIDGE__;
  });

  it('is asked for once per bridge and only inside the shell', async () => {
    expect(await mediaStreamBase()).toBeNull();
    const invoke = vi.fn(() => Promise.resolve({ base: BASE }));
    window.__LUMORA_BRIDGE__ = { invoke };
    expect(await Promise.all([mediaStreamBase(), mediaStreamBase()])).toEqual([BASE, BASE]);
    expect(invoke).toHaveBeenCalledExactlyOnceWith('media_stream_base', {});
  });

  it.each([
    ['a refusal', () => Promise.reject(new Error('command media_stream_base not found'))],
    ['another host', () => Promise.resolve({ base: `http://evil.example:40000/${'0f'.repeat(32)}` })],
    ['https', () => Promise.resolve({ base: `https://127.0.0.1:40000/${'0f'.repeat(32)}` })],
    ['a short secret', () => Promise.resolve({ base: 'http://127.0.0.1:40000/0f0f' })],
    ['a trailing path', () => Promise.resolve({ base: `${BASE}/x` })],
    ['no base', () => Promise.resolve(null)],
  ])('is none after %s', async (_name, answer) => {
    window.__LUMORA_BRIDGE__ = { invoke: answer };
    expect(await mediaStreamBase()).toBeNull();
  });

  it.each([
    ['media://localhost/video/a.mp4?t=1&e=2', `${BASE}/video/a.mp4?t=1&e=2`],
    ['media://localhost/v/a%20b.mp4#t=5', `${BASE}/v/a%20b.mp4`],
    ['media://localhostevil/a.mp4', null],
    ['https://media.lumora.localhost/video/a.mp4', null],
    ['http://127.0.0.1:3006/uploads/a.mp4', null],
  ])('maps %s', (url, expected) => {
    expect(mediaStreamUrl(url, BASE)).toBe(expected);
  });
});
