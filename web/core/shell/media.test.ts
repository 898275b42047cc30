import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { resolveServiceUrl, rewriteMediaUrl } from './media';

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
