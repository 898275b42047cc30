// A teacher looking at the platform through their linked student account, at a machine that
// others use after them: whatever ends the student's sign-in must end the teacher's own too, and
// the next person must never land in the student view. Chromium, the built page, the stand-in.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { demoPassword, serviceOrigin, type ApiSession } from '../support/api';
import { launchChromium } from '../support/chromium';
import { latestCode } from '../support/mailbox';

const pageOrigin = 'http://127.0.0.1:4175';
const teacher = 'vo.lan@lumora.vn';
const learner = 'hocvien.an@lumora.vn';
const banner = 'Bạn đang xem như học viên';

let browser: Browser;

beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

/**
 * Signs in through the screens on the sign-in page already shown. The page is not reloaded, so
 * whatever the previous person left in its memory is still there.
 */
async function signInHere(page: Page, email: string): Promise<void> {
  await page.getByRole('heading', { name: 'Đăng nhập' }).waitFor();
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Mật khẩu', { exact: true }).fill(demoPassword);
  await page.getByRole('button', { name: 'Tiếp tục' }).click();
  await page.getByRole('heading', { name: 'Nhập mã xác thực' }).waitFor();
  await page.getByLabel('Mã xác thực 6 chữ số').fill(await latestCode(email, 'sign-in'));
  await page.waitForURL(`${pageOrigin}/`);
}

/** The teacher's own session as the student view keeps it aside. */
async function enterStudentView(page: Page): Promise<ApiSession> {
  await page.getByRole('button', { name: 'Đổi không gian' }).click();
  await page.getByRole('menuitem', { name: /Xem như học viên/ }).click();
  await page.getByText(banner).waitFor();
  const stashed = await page.evaluate(() => localStorage.getItem('lumora.session.real'));
  const own = JSON.parse(stashed ?? 'null') as ApiSession | null;
  expect(own?.user.email).toBe(teacher);
  return own!;
}

const stashKeys = (page: Page) =>
  page.evaluate(() => [
    localStorage.getItem('lumora.session.real'),
    localStorage.getItem('lumora.space.real'),
  ]);

/** What the service still accepts of a session: its access token, its refresh token. */
async function stillAccepted(session: ApiSession): Promise<{ access: boolean; refresh: boolean }> {
  const me = await fetch(`${serviceOrigin}/api/v1/me`, {
    headers: { authorization: `Bearer ${session.accessToken}` },
  });
  const refresh = await fetch(`${serviceOrigin}/api/v1/auth/sessions/refresh`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ refreshToken: session.refreshToken }),
  });
  return { access: me.ok, refresh: refresh.ok };
}

/** The next person finds an ordinary learner page: no banner, no way into anyone else's. */
async function expectNoStudentView(page: Page, email: string): Promise<void> {
  await page.getByRole('navigation', { name: 'Điều hướng chính' }).waitFor();
  expect(await page.getByText(banner).count()).toBe(0);
  expect(await page.getByRole('button', { name: 'Thoát' }).count()).toBe(0);
  const session = await page.evaluate(() => localStorage.getItem('lumora.session'));
  expect((JSON.parse(session ?? 'null') as ApiSession | null)?.user.email).toBe(email);
  expect(await stashKeys(page)).toEqual([null, null]);
}

test('a lapsed student view and a sign-out from it both end the teacher’s own session', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(`${pageOrigin}/login`);

  // 1. The student's sign-in ends on the service (revoked from another device); the next call
  //    of the page is refused, and so is its refresh.
  await signInHere(page, teacher);
  const own = await enterStudentView(page);
  // The learner's home is on screen before the sign-in ends under it.
  const courseLink = page.getByRole('link', { name: 'Nội dung khoá học' });
  await courseLink.waitFor();
  const student = JSON.parse(
    (await page.evaluate(() => localStorage.getItem('lumora.session'))) ?? 'null',
  ) as ApiSession;
  const revoked = await fetch(`${serviceOrigin}/api/v1/auth/sessions/current`, {
    method: 'DELETE',
    headers: { authorization: `Bearer ${student.accessToken}`, 'content-type': 'application/json' },
    body: JSON.stringify({}),
  });
  expect(revoked.ok).toBe(true);
  // The course page always asks the service again, whatever the cache holds.
  await courseLink.click();
  await page.waitForURL(`${pageOrigin}/login`);
  expect(await stashKeys(page)).toEqual([null, null]);
  await expect.poll(() => stillAccepted(own)).toEqual({ access: false, refresh: false });

  await signInHere(page, learner);
  await expectNoStudentView(page, learner);
  await page.getByRole('button', { name: 'Mở menu tài khoản' }).click();
  await page.getByRole('menuitem', { name: 'Đăng xuất' }).click();
  await page.waitForURL(`${pageOrigin}/login`);

  // 2. The teacher signs out from inside the student view.
  await signInHere(page, teacher);
  const ownAgain = await enterStudentView(page);
  await page.getByRole('button', { name: 'Mở menu tài khoản' }).click();
  await page.getByRole('menuitem', { name: 'Đăng xuất' }).click();
  await page.waitForURL(`${pageOrigin}/login`);
  expect(await stashKeys(page)).toEqual([null, null]);
  await expect.poll(() => stillAccepted(ownAgain)).toEqual({ access: false, refresh: false });

  await signInHere(page, learner);
  await expectNoStudentView(page, learner);
  await context.close();
});
