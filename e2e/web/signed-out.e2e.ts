import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../support/chromium';

const pageOrigin = 'http://127.0.0.1:4175';
let browser: Browser;

beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

test('the built page loads, reaches the stand-in service and shows the signed-out state', async () => {
  const page = await browser.newPage();
  const serviceCalls: string[] = [];
  page.on('request', (req) => {
    if (req.url().startsWith('http://127.0.0.1:3006/')) serviceCalls.push(req.url());
  });
  await page.goto(pageOrigin + '/');
  await page.getByRole('heading', { name: 'Đăng nhập' }).waitFor();
  await page.getByText('Máy chủ: sẵn sàng').waitFor();
  expect(serviceCalls.some((u) => u.endsWith('/api/v1/health'))).toBe(true);
  expect(await page.evaluate(() => localStorage.getItem('lumora.session'))).toBeNull();
});
