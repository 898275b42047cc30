// Lecture media inside the real shell under WebKitWebDriver: the video player's HLS stream
// goes through the shell's media scheme to the stand-in's local HTTPS CDN and plays.
import type { ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { PreviewServer } from 'vite';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { startMediaHarness } from '../support/mediaHarness';
import { repoRoot, startDevService, stopProcess } from '../support/processes';
import { Driver, freePort, type Session } from './webdriver';

const here = dirname(fileURLToPath(import.meta.url));
const binary = resolve(here, '../../build/lumora');
const HLS = 'https://media.lumora.localhost/video/mau-bai-giang/index.m3u8';

describe('lecture media in the shell', () => {
  let work: string;
  let service: ChildProcess | undefined;
  let harness: PreviewServer | undefined;
  let harnessOrigin: string;
  let driver: Driver;
  let session: Session;

  beforeAll(async () => {
    if (!existsSync(binary)) throw new Error(`${binary} is missing: build the shell first`);
    work = mkdtempSync(join(tmpdir(), 'lumora-learning-e2e-'));
    const servicePort = await freePort();
    const cdnPort = await freePort();
    // The CDN insists on the platform's Referer, which only the shell's proxy sends: a
    // stream that plays can only have come through the media scheme.
    service = await startDevService(servicePort, {
      LUMORA_DEV_CDN_PORT: String(cdnPort),
      LUMORA_DEV_CDN_REQUIRE_REFERER: '1',
    });
    const harnessPort = await freePort();
    harness = await startMediaHarness(harnessPort);
    harnessOrigin = `http://127.0.0.1:${harnessPort}`;

    driver = await Driver.start({
      ...process.env,
      DISPLAY: inject('display'),
      XDG_DATA_HOME: join(work, 'data'),
      XDG_CACHE_HOME: join(work, 'cache'),
      NO_AT_BRIDGE: '1',
      GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX',
      LUMORA_DEV_SERVER_URL: `${harnessOrigin}/harness.html`,
      LUMORA_MEDIA_CDN_HOST: 'media.lumora.localhost',
      LUMORA_MEDIA_CDN_CONNECT_TO: `127.0.0.1:${cdnPort}`,
      LUMORA_MEDIA_CA_FILE: join(repoRoot, 'build/dev-cdn/tls/ca.pem'),
    });
    session = await driver.newSession(binary);
  });

  afterAll(async () => {
    await session?.close().catch(() => undefined);
    driver?.stop();
    await harness?.close();
    stopProcess(service);
    if (work) rmSync(work, { recursive: true, force: true });
  });

  // Polls an expression in the page; each poll is its own short script.
  async function waitFor<T>(expression: string, what: string): Promise<T> {
    let last: unknown;
    for (let i = 0; i < 150; i++) {
      const value = await session.run<T | null>(`return (${expression}) || null;`);
      if (value) return value;
      last = await session.run(`
        const v = document.querySelector('video');
        if (!v) return { body: document.body?.innerHTML.slice(0, 300), url: location.href };
        return v && { readyState: v.readyState, networkState: v.networkState, error: v.error && v.error.code,
          time: v.currentTime, alert: document.querySelector('[role=alert]')?.textContent ?? null };
      `);
      await new Promise((r) => setTimeout(r, 200));
    }
    throw new Error(`gave up waiting for ${what}; last state ${JSON.stringify(last)}`);
  }

  it('plays the HLS lecture through the media scheme', async () => {
    await session.navigate(`${harnessOrigin}/harness.html?video=${encodeURIComponent(HLS)}`);
    expect(await session.run<boolean>('return !!window.__LUMORA_BRIDGE__;')).toBe(true);
    await waitFor('document.querySelector("video")?.readyState >= 1', 'metadata');
    const start = await session.run<number>(`
      const video = document.querySelector('video');
      video.muted = true;
      await video.play();
      return video.currentTime;
    `);
    await waitFor(`document.querySelector('video').currentTime > ${start + 2}`, 'playback to advance');
    const src = await session.run<string>(`
      const video = document.querySelector('video');
      video.pause();
      return video.src;
    `);
    // The HLS library feeds the element from memory; the engine never sees the stream address.
    expect(src).toMatch(/^blob:/);
    const reports = await waitFor<[number, number][]>(
      'window.__media.reports.length > 0 && window.__media.reports',
      'a progress report',
    );
    expect(reports[0]?.[1]).toBeGreaterThanOrEqual(2);
  });
});
