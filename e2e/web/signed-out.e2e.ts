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

test('a signed-out start lands on the sign-in screen without touching a session', async () => {
  const page = await browser.newPage();
  const authorised: string[] = [];
  page.on('request', (req) => {
    if (req.url().startsWith('http://127.0.0.1:3006/') && req.headers().authorization) {
      authorised.push(req.url());
    }
  });
  await page.goto(pageOrigin + '/');
  await page.waitForURL(`${pageOrigin}/login`);
  await page.getByRole('heading', { name: 'Đăng nhập' }).waitFor();
  await page.getByText('Nhập email và mật khẩu để tiếp tục.').waitFor();
  expect(await page.getByLabel('Email').inputValue()).toBe('');
  expect(await page.getByRole('button', { name: 'Tiếp tục' }).isEnabled()).toBe(true);
  expect(await page.getByRole('link', { name: 'Đăng ký' }).getAttribute('href')).toBe('/register');
  expect(authorised).toEqual([]);
  expect(await page.evaluate(() => localStorage.getItem('lumora.session'))).toBeNull();
  await page.close();
});
