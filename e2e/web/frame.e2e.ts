import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { seriousA11yProblems } from '../support/a11y';
import { signInThroughApi } from '../support/api';
import { launchChromium } from '../support/chromium';
import { repoRoot } from '../support/processes';

const pageOrigin = 'http://127.0.0.1:4175';
const shots = join(repoRoot, 'test-results/frame');
let browser: Browser;

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

interface OpenOptions {
  width?: number;
  /** The stored space, as if the user had picked it before. */
  space?: { mode: string; orgId?: string };
  theme?: 'light' | 'dark';
}

/** A fresh window signed in as `email` (through the service API) that opens `path`. */
async function openAs(email: string, path: string, options: OpenOptions = {}): Promise<Page> {
  const session = await signInThroughApi(email);
  const context = await browser.newContext({
    viewport: { width: options.width ?? 1280, height: 800 },
  });
  const page = await context.newPage();
  await page.goto(`${pageOrigin}/login`);
  await page.evaluate(
    ({ session, space, theme }) => {
      localStorage.setItem('lumora.session', JSON.stringify(session));
      if (space) localStorage.setItem('lumora.space', JSON.stringify(space));
      if (theme) localStorage.setItem('lumora.theme', theme);
    },
    { session, space: options.space, theme: options.theme },
  );
  await page.goto(`${pageOrigin}${path}`);
  return page;
}

const sideBarTitles = (page: Page) =>
  page.getByRole('complementary').getByRole('navigation').getByRole('listitem').allInnerTexts();

describe('layouts by space', () => {
  test('a learner lands on the top-bar layout with the learner tabs', async () => {
    const page = await openAs('hocvien.an@lumora.vn', '/');
    const tabs = page.getByRole('navigation', { name: 'Điều hướng chính' });
    await tabs.waitFor();
    expect(await tabs.getByRole('link').allInnerTexts()).toEqual([
      'Trang chủ',
      'Khoá học',
      'Bài thi',
    ]);
    await expect
      .poll(() => tabs.getByRole('link', { name: 'Trang chủ' }).getAttribute('aria-current'))
      .toBe('page');
    // The learner home may have a side column of its own, but never the staff side bar.
    expect(await page.getByRole('complementary').getByRole('navigation').count()).toBe(0);
    await page.context().close();
  });

  test('a teacher lands on the side-bar layout with the teacher navigation', async () => {
    const page = await openAs('pham.nam@lumora.vn', '/');
    await page.getByRole('complementary').getByRole('link', { name: 'Báo cáo' }).waitFor();
    expect(await sideBarTitles(page)).toEqual([
      'Tổng quan',
      'Quản lý tổ chức',
      'Lớp & Học viên',
      'Khoá học',
      'Thư viện media',
      'Thẻ nội dung',
      'Bài kiểm tra',
      'Thông báo',
      'Thống kê',
      'Báo cáo',
    ]);
    await page.context().close();
  });

  test('a platform administrator in the platform space gets the platform navigation', async () => {
    const page = await openAs('admin@lumora.vn', '/', { space: { mode: 'platform' } });
    await page.getByRole('complementary').getByText('Tổ chức', { exact: true }).waitFor();
    expect(await sideBarTitles(page)).toEqual([
      'Tổng quan',
      'Tổ chức',
      'Người dùng',
      'Thư viện media',
      'Thông báo',
      'Thống kê',
    ]);
    await page.context().close();
  });
});

describe('guards and sign-out', () => {
  test('a teacher opening a learner page ends on the home page', async () => {
    const page = await openAs('pham.nam@lumora.vn', '/courses');
    await page.waitForURL(`${pageOrigin}/`);
    await page.getByRole('link', { name: 'Tổng quan', exact: true }).waitFor();
    await page.context().close();
  });

  test('signing out from the user menu returns to the sign-in page', async () => {
    const page = await openAs('hocvien.an@lumora.vn', '/');
    await page.getByRole('button', { name: 'Mở menu tài khoản' }).click();
    await page.getByRole('menuitem', { name: 'Đăng xuất' }).click();
    await page.waitForURL(`${pageOrigin}/login`);
    expect(await page.evaluate(() => localStorage.getItem('lumora.session'))).toBeNull();
    await page.context().close();
  });
});

describe('side bar', () => {
  test('collapses to icons with Ctrl+B and stays collapsed after a reload', async () => {
    const page = await openAs('pham.nam@lumora.vn', '/');
    const sideBar = page.getByRole('complementary');
    await sideBar.getByRole('link', { name: 'Báo cáo' }).waitFor();
    await page.keyboard.press('Control+b');
    await expect.poll(() => sideBar.getAttribute('data-state')).toBe('collapsed');
    // The width animates after the state flips.
    await expect.poll(async () => (await sideBar.boundingBox())?.width).toBe(48);
    await page.screenshot({ path: join(shots, 'staff-collapsed.png') });
    await page.reload();
    await sideBar.getByRole('link', { name: 'Báo cáo' }).waitFor();
    expect(await sideBar.getAttribute('data-state')).toBe('collapsed');
    await page.context().close();
  });

  test('opens as a sheet on a narrow window and closes when an entry is chosen', async () => {
    const page = await openAs('pham.nam@lumora.vn', '/', { width: 700 });
    await page.getByRole('button', { name: 'Mở menu tài khoản' }).waitFor();
    expect(await page.getByRole('complementary').count()).toBe(0);
    await page.getByRole('button', { name: 'Ẩn/hiện thanh bên' }).click();
    const sheet = page.getByRole('dialog', { name: 'Điều hướng' });
    await sheet.waitFor();
    expect((await sheet.boundingBox())?.width).toBeCloseTo(288, 0);
    await page.screenshot({ path: join(shots, 'staff-narrow-sheet.png') });
    await sheet.getByRole('link', { name: 'Thẻ nội dung' }).click();
    await page.waitForURL(`${pageOrigin}/admin/tags`);
    await sheet.waitFor({ state: 'detached' });
    await page.context().close();
  });
});

describe('accessibility and appearance', () => {
  const cases = [
    { layout: 'learner', email: 'hocvien.an@lumora.vn', ready: 'Điều hướng chính' },
    { layout: 'staff', email: 'le.thu@lumora.vn', ready: 'Đường dẫn' },
  ] as const;

  for (const { layout, email, ready } of cases) {
    for (const theme of ['light', 'dark'] as const) {
      test(`the ${layout} layout in ${theme} has no serious accessibility problem`, async () => {
        const path = layout === 'staff' ? '/admin/courses/c-demo/content' : '/';
        const page = await openAs(email, path, { theme });
        await page.getByRole('navigation', { name: ready }).waitFor();
        await page.getByRole('heading', { level: 1 }).waitFor();
        // The frame around the screen: each screen's own tests audit what is inside <main>.
        expect(await seriousA11yProblems(page, { exclude: ['main'] })).toEqual([]);
        await page.screenshot({ path: join(shots, `${layout}-${theme}.png`) });
        await page.context().close();
      });
    }
  }
});
