// A learner's road through the learning player in Chromium: the built page, the stand-in
// service and its local HTTPS CDN (HLS lecture and PDFs), all on loopback.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page, Request } from 'playwright-core';
import { signInThroughApi } from '../support/api';
import { launchChromium, mediaCdnResolverRule } from '../support/chromium';
import { repoRoot } from '../support/processes';

const pageOrigin = 'http://127.0.0.1:4175';
const shots = join(repoRoot, 'test-results/learning');
const verilog = 'c0a5e000-0000-4000-8000-000000000001';
const cmos = 'c0a5e000-0000-4000-8000-000000000002';
const lecture = (chapter: number, n: number) =>
  `1ec70e00-0000-4000-8000-${String(10000 + chapter * 100 + n).padStart(12, '0')}`;

let browser: Browser;

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  browser = await launchChromium({ args: [mediaCdnResolverRule] });
});
afterAll(async () => {
  await browser?.close();
});

/** A fresh window signed in as `email` that opens `path`, recording the service calls made. */
async function openAs(email: string, path: string): Promise<{ page: Page; calls: Request[] }> {
  const session = await signInThroughApi(email);
  const context = await browser.newContext({
    viewport: { width: 1366, height: 860 },
    ignoreHTTPSErrors: true,
  });
  const page = await context.newPage();
  const calls: Request[] = [];
  page.on('request', (req) => {
    if (req.url().startsWith('http://127.0.0.1:3006/api/v1/')) calls.push(req);
  });
  // Toasts leave after a few seconds; keep every unlock notice the page shows.
  await page.addInitScript(() => {
    const seen: string[] = [];
    (window as unknown as { __notices: string[] }).__notices = seen;
    new MutationObserver(() => {
      for (const el of document.querySelectorAll('[data-sonner-toast]')) {
        const text = el.textContent ?? '';
        if (text.startsWith('Đã mở:') && !seen.includes(text)) seen.push(text);
      }
    }).observe(document, { childList: true, subtree: true, characterData: true });
  });
  await page.goto(`${pageOrigin}/login`);
  await page.evaluate((s) => localStorage.setItem('lumora.session', JSON.stringify(s)), session);
  await page.goto(`${pageOrigin}${path}`);
  return { page, calls };
}

const notices = (page: Page) =>
  page.evaluate(() => (window as unknown as { __notices: string[] }).__notices);

const sent = (calls: Request[], method: string, pattern: RegExp) =>
  calls.filter((c) => c.method() === method && pattern.test(new URL(c.url()).pathname));

describe('learning player', () => {
  test('a learner watches the first lecture, unlocks the next, and reads the slides to the end', async () => {
    const { page, calls } = await openAs('hocvien.binh@lumora.vn', '/');
    await page.getByRole('region', { name: 'Khoá học đang học' }).waitFor();
    await page.getByText('Thiết kế vi mạch số với Verilog').first().waitFor();
    await page.screenshot({ path: join(shots, 'home.png'), fullPage: true });

    await page.getByRole('link', { name: 'Nội dung khoá học' }).click();
    await page.waitForURL(`**/learn/${verilog}`);
    const lockedRow = page.getByRole('button', { name: /^Bài 03 Mô tả mạch tổ hợp/ });
    await expect.poll(() => lockedRow.isDisabled()).toBe(true);
    await page
      .getByText('Hoàn thành “Kiểu dữ liệu và toán tử trong Verilog” trước')
      .first()
      .waitFor();
    await page.screenshot({ path: join(shots, 'course.png'), fullPage: true });

    await page.getByRole('button', { name: 'Bắt đầu học' }).click();
    await page.waitForURL(`**/learn/${verilog}/lectures/${lecture(1, 1)}`);
    const video = page.locator('video');
    await video.waitFor();
    // The slides stay closed until the video has been watched.
    await page.getByRole('navigation', { name: 'Nội dung khoá học' }).waitFor();
    expect(await page.getByRole('img', { name: 'Chưa mở' }).count()).toBeGreaterThan(0);

    await page.evaluate(() => {
      const v = document.querySelector('video')!;
      v.muted = true;
      v.playbackRate = 2;
      return v.play();
    });
    await page.waitForRequest((r) => /\/video-progress$/.test(r.url()) && r.method() === 'POST', {
      timeout: 45_000,
    });
    // At 80 % the video counts as done: a part of the lecture, not all of it.
    const patches = () =>
      sent(calls, 'PATCH', /\/lecture-progress\//).map(
        (c) => c.postDataJSON() as { progressPercent: number; completed?: boolean },
      );
    await expect.poll(() => patches().length, { timeout: 45_000 }).toBeGreaterThan(0);
    const [afterVideo] = patches();
    expect(afterVideo?.completed).toBeUndefined();
    expect(afterVideo?.progressPercent).toBeGreaterThan(0);
    expect(afterVideo?.progressPercent).toBeLessThan(100);
    // The slides were waiting for the video; their notice comes with the refreshed lecture.
    await expect
      .poll(() => notices(page), { timeout: 45_000 })
      .toContain('Đã mở: Slide: Tổng quan thiết kế vi mạch số');
    await page.screenshot({ path: join(shots, 'lecture-video.png') });

    await page
      .getByRole('navigation', { name: 'Nội dung khoá học' })
      .getByRole('button', { name: /Slide: Tổng quan thiết kế vi mạch số/ })
      .click();
    const next = page.getByRole('button', { name: 'Trang sau' });
    await page.getByText(/^Trang 1 \/ \d+$/).waitFor({ timeout: 30_000 });
    while (await next.isEnabled()) await next.click();
    await expect
      .poll(() => sent(calls, 'POST', /\/item-progress$/).map((c) => c.postDataJSON().event))
      .toEqual(expect.arrayContaining(['opened', 'last_page']));
    // The opened slides count too, so the lecture's percent goes up again.
    await expect.poll(() => patches().length).toBeGreaterThan(1);
    expect(patches()[1]!.progressPercent).toBeGreaterThan(afterVideo!.progressPercent);
    // With the slides opened the next lecture unlocks and is announced.
    await expect
      .poll(() => notices(page), { timeout: 30_000 })
      .toContain('Đã mở: Kiểu dữ liệu và toán tử trong Verilog');
    await page.screenshot({ path: join(shots, 'lecture-document.png') });
    await page.context().close();
  }, 150_000);

  test('a locked lecture says what opens it', async () => {
    // The demo learner is part-way through the second lecture, so the third stays closed.
    const { page } = await openAs(
      'hocvien.an@lumora.vn',
      `/learn/${verilog}/lectures/${lecture(1, 3)}`,
    );
    await page.getByText(/^Bài giảng này chưa mở\. .+/).waitFor();
    await page.getByRole('button', { name: 'Đi tới nội dung cần học' }).click();
    await page.waitForURL(`**/lectures/${lecture(1, 2)}`);
    await page.getByRole('heading', { name: /Kiểu dữ liệu và toán tử trong Verilog/ }).waitFor();
    await page.context().close();
  });

  test('an expired grant has its own panel', async () => {
    const { page } = await openAs('hocvien.an@lumora.vn', `/learn/${cmos}`);
    await page.getByText('Quyền học đã hết hạn').waitFor();
    await page
      .getByText('Thời hạn học khoá này đã kết thúc. Bạn có thể đăng ký lại nếu khoá học vẫn mở.')
      .waitFor();
    await page.context().close();
  });
});
