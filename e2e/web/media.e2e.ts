// The video player and the PDF viewer in Chromium against the stand-in's local HTTPS CDN:
// the HLS sample plays, a large document is read by byte ranges down to its last page, and
// a missing document ends in the error panel instead of loading forever.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import type { PreviewServer } from 'vite';
import type { ChildProcess } from 'node:child_process';
import { launchChromium } from '../support/chromium';
import { startDevService, stopProcessAndWait } from '../support/processes';
import { freePort } from '../shell/webdriver';
import { startMediaHarness, type MediaObservations } from '../support/mediaHarness';

const CDN = 'https://media.lumora.localhost';
const HLS = `${CDN}/video/mau-bai-giang/index.m3u8`;
const LARGE_PDF = `${CDN}/docs/giao-trinh-verilog.pdf`;

const observations = (page: Page) =>
  page.evaluate(() => (window as unknown as { __media: MediaObservations }).__media);

let vite: PreviewServer;
let service: ChildProcess | undefined;
let harnessPort: number;
let browser: Browser;
let context: BrowserContext;

beforeAll(async () => {
  harnessPort = await freePort();
  vite = await startMediaHarness(harnessPort);
  // A stand-in of its own on free ports: only its CDN is used here.
  const cdnPort = await freePort();
  service = await startDevService(await freePort(), { LUMORA_DEV_CDN_PORT: String(cdnPort) });
  browser = await launchChromium({
    args: [`--host-resolver-rules=MAP media.lumora.localhost:443 127.0.0.1:${cdnPort}`],
  });
  context = await browser.newContext({ ignoreHTTPSErrors: true });
});

afterAll(async () => {
  await context?.close();
  await browser?.close();
  await vite?.close();
  await stopProcessAndWait(service);
});

async function open(query: Record<string, string>): Promise<Page> {
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${harnessPort}/harness.html?${new URLSearchParams(query)}`);
  return page;
}

describe('video', () => {
  it('plays the HLS lecture through the HLS library', async () => {
    const page = await open({ video: HLS });
    const segments: string[] = [];
    page.on('request', (r) => {
      if (r.url().endsWith('.ts')) segments.push(r.url());
    });
    const video = page.locator('video');
    await video.waitFor();
    await page.waitForFunction(() => {
      const v = document.querySelector('video');
      return !!v && v.readyState >= 1;
    });
    // hls.js plays from a media-source object URL, never from the playlist address itself.
    expect(await video.evaluate((v: HTMLVideoElement) => v.src.startsWith('blob:'))).toBe(true);
    await video.evaluate((v: HTMLVideoElement) => {
      v.muted = true;
      return v.play();
    });
    await page.waitForFunction(() => (document.querySelector('video')?.currentTime ?? 0) > 2);
    await video.evaluate((v: HTMLVideoElement) => v.pause());
    await page.waitForFunction(
      () => (window as unknown as { __media: MediaObservations }).__media.reports.length > 0,
    );
    const { reports } = await observations(page);
    expect(reports[0]?.[1]).toBeGreaterThanOrEqual(2);
    expect(segments.length).toBeGreaterThan(0);
    await page.close();
  });
});

describe('documents', () => {
  it('reads a large document by byte ranges and renders its last page', async () => {
    const probe = await open({ pdf: 'about:blank' });
    const size = await probe.evaluate(async (url) => {
      const res = await fetch(url, { method: 'HEAD' });
      return Number(res.headers.get('content-length'));
    }, LARGE_PDF);
    await probe.close();
    expect(size).toBeGreaterThanOrEqual(524_288);

    const page = await open({ pdf: LARGE_PDF, size: String(size) });
    const ranges: (string | undefined)[] = [];
    page.on('request', (r) => {
      if (r.url() === LARGE_PDF && r.method() === 'GET') ranges.push(r.headers()['range']);
    });
    const toolbar = page.getByText(/^Trang \d+ \/ \d+$/);
    await toolbar.waitFor();
    const pages = Number(/\/ (\d+)$/.exec((await toolbar.textContent()) ?? '')?.[1]);
    expect(pages).toBeGreaterThan(10);

    const area = page.getByLabel('Tài liệu PDF');
    await area.focus();
    for (let n = 1; n < pages; n++) await area.press('PageDown');
    await page.getByText(`Trang ${pages} / ${pages}`).waitFor();
    await expect(page.getByRole('button', { name: 'Trang sau' }).isDisabled()).resolves.toBe(true);
    await area.press('ArrowRight');
    await page.getByText(`Trang ${pages} / ${pages}`).waitFor();

    // The last page is drawn (not blank) and it is the one shown; its neighbour stays hidden.
    const drawn = page.locator(`[data-page="${pages}"] canvas`);
    await page.waitForFunction((n) => {
      const canvas = document.querySelector<HTMLCanvasElement>(`[data-page="${n}"] canvas`);
      if (!canvas || canvas.width === 0) return false;
      const data = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < data.length; i += 4) if (data[i]! < 128) return true;
      return false;
    }, pages);
    expect(await drawn.isVisible()).toBe(true);
    expect(await page.locator(`[data-page="${pages - 1}"]`).getAttribute('aria-hidden')).toBe(
      'true',
    );
    expect(await page.locator('canvas').count()).toBeLessThanOrEqual(3);

    const seen = await observations(page);
    expect(seen).toMatchObject({ loaded: [pages], lastPage: 1 });
    expect(ranges.length).toBeGreaterThan(0);
    expect(ranges.every((r) => r?.startsWith('bytes='))).toBe(true);
    await page.close();
  });

  it('shows the error panel with the status when a range request fails', async () => {
    const page = await open({ pdf: `${CDN}/docs/khong-co.pdf`, size: '600000' });
    await page.getByText('Không mở được tài liệu PDF').waitFor();
    await page.getByText('HTTP 404').waitFor();
    await expect(page.getByRole('button', { name: 'Thử lại' }).isVisible()).resolves.toBe(true);
    await page.close();
  });
});
