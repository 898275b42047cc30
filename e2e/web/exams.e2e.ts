// The learner's exam list in Chromium against the built page and the stand-in service's
// demo schedules, all on loopback.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { signInThroughApi } from '../support/api';
import { launchChromium } from '../support/chromium';

const pageOrigin = 'http://127.0.0.1:4175';
const schedule = (n: number) => `5c4ed000-0000-4000-8000-${String(n).padStart(12, '0')}`;

let browser: Browser;

beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

async function openAs(email: string, path: string): Promise<Page> {
  const session = await signInThroughApi(email);
  const context = await browser.newContext({ viewport: { width: 1366, height: 860 } });
  const page = await context.newPage();
  await page.goto(`${pageOrigin}/login`);
  await page.evaluate((s) => localStorage.setItem('lumora.session', JSON.stringify(s)), session);
  await page.goto(`${pageOrigin}${path}`);
  return page;
}

const section = (page: Page, title: string) =>
  page.getByRole('region', { name: title, exact: true });
const row = (page: Page, title: string, testName: string) =>
  section(page, title).getByRole('listitem', { name: testName });

describe('exam list', () => {
  test('shows the seeded schedules in their sections with the actions of each', async () => {
    const page = await openAs('hocvien.an@lumora.vn', '/exams');
    await expect.poll(() => page.getByRole('heading', { name: 'Bài thi của tôi' }).count()).toBe(1);
    const banner = page.getByRole('region', { name: 'Bài thi tiếp theo' });
    await banner.waitFor();
    expect(await banner.textContent()).toContain('Thi giữa kỳ: Verilog cơ bản');

    const cases: [section: string, testName: string, buttons: string[]][] = [
      ['Đang diễn ra', 'Kiểm tra 15 phút: mạch tổ hợp', ['Tiếp tục làm bài']],
      ['Đang diễn ra', 'Bài thi thử: sáu dạng câu hỏi', ['Làm bài']],
      ['Đang diễn ra', 'Kiểm tra chương 1: nhập môn Verilog', ['Xin thêm lượt', 'Xem kết quả']],
      ['Sắp diễn ra', 'Thi giữa kỳ: Verilog cơ bản', ['Làm bài']],
      ['Đã kết thúc', 'Thi cuối kỳ thử: thiết kế số', ['Xem kết quả']],
    ];
    for (const [title, testName, buttons] of cases) {
      const item = row(page, title, testName);
      await item.getByRole('button', { name: buttons[0], exact: true }).waitFor();
      const names = await item.getByRole('button').allTextContents();
      expect(
        names.map((n) => n.trim()),
        testName,
      ).toEqual(buttons);
    }
    expect(
      await row(page, 'Đang diễn ra', 'Kiểm tra chương 1: nhập môn Verilog').textContent(),
    ).toContain('Đã chấm · 7.5/10');
    expect(
      await row(page, 'Sắp diễn ra', 'Thi giữa kỳ: Verilog cơ bản')
        .getByRole('button', { name: 'Làm bài' })
        .isDisabled(),
    ).toBe(true);
    await page.context().close();
  });

  test('starting an exam confirms first and reaches the take route', async () => {
    const page = await openAs('hocvien.binh@lumora.vn', '/exams');
    const item = row(page, 'Đang diễn ra', 'Bài thi thử: sáu dạng câu hỏi');
    await item.getByRole('button', { name: 'Làm bài', exact: true }).click();
    const dialog = page.getByRole('alertdialog', { name: 'Bắt đầu làm bài?' });
    await dialog.waitFor();
    expect(await dialog.textContent()).toContain(
      'Bạn sắp vào bài "Bài thi thử: sáu dạng câu hỏi". Thời gian 45 phút',
    );
    await dialog.getByRole('button', { name: 'Bắt đầu làm bài' }).click();
    await page.waitForURL(`${pageOrigin}/exams/${schedule(102)}/take`);
    await page.context().close();
  });
});
