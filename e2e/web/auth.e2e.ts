import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { seriousA11yProblems } from '../support/a11y';
import { demoPassword, signInThroughApi } from '../support/api';
import { launchChromium } from '../support/chromium';
import { approveAccount, latestCode } from '../support/mailbox';
import { repoRoot } from '../support/processes';

const pageOrigin = 'http://127.0.0.1:4175';
const shots = join(repoRoot, 'test-results/auth');
let browser: Browser;

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

async function freshPage(): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  return context.newPage();
}

const codeBoxes = (page: Page) => page.getByLabel('Mã xác thực 6 chữ số');

async function submitCredentials(page: Page, email: string, password: string): Promise<void> {
  await page.goto(`${pageOrigin}/login`);
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Mật khẩu', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Tiếp tục' }).click();
}

/** The whole sign-in through the screens: password, then the mailed code. */
async function signInThroughUi(page: Page, email: string, password: string): Promise<void> {
  await submitCredentials(page, email, password);
  await page.getByRole('heading', { name: 'Nhập mã xác thực' }).waitFor();
  await codeBoxes(page).fill(await latestCode(email, 'sign-in'));
  await page.waitForURL(`${pageOrigin}/`);
}

describe('sign-in', () => {
  test('password then mailed code stores the session and remembers the address only', async () => {
    const page = await freshPage();
    await page.goto(`${pageOrigin}/login`);
    await page.getByRole('heading', { name: 'Đăng nhập' }).waitFor();
    expect(await seriousA11yProblems(page)).toEqual([]);
    await page.screenshot({ path: join(shots, 'login.png') });

    await submitCredentials(page, 'hocvien.an@lumora.vn', demoPassword);
    await page.waitForURL(`${pageOrigin}/verify-login`);
    await page.getByText('hocvien.an@lumora.vn').waitFor();
    expect(await seriousA11yProblems(page)).toEqual([]);
    await page.screenshot({ path: join(shots, 'verify-login.png') });

    await codeBoxes(page).fill(await latestCode('hocvien.an@lumora.vn', 'sign-in'));
    await page.waitForURL(`${pageOrigin}/`);
    const stored = await page.evaluate(() => ({
      session: localStorage.getItem('lumora.session'),
      logins: localStorage.getItem('lumora.remembered-logins'),
    }));
    expect(JSON.parse(stored.session ?? 'null')).toMatchObject({
      user: { email: 'hocvien.an@lumora.vn' },
    });
    expect(JSON.parse(stored.logins ?? 'null')).toEqual([{ email: 'hocvien.an@lumora.vn' }]);
    expect(stored.logins).not.toContain(demoPassword);
    await page.context().close();
  });

  test.each([
    ['hocvien.chi@lumora.vn', demoPassword, 'Đang chờ duyệt'],
    ['hocvien.dung@lumora.vn', demoPassword, 'Tài khoản của bạn đã bị tạm khoá.'],
    ['hocvien.an@lumora.vn', 'sai-mat-khau', 'Email hoặc mật khẩu không đúng.'],
  ])('%s with %s is refused with “%s”', async (email, password, text) => {
    const page = await freshPage();
    await submitCredentials(page, email, password);
    await page.getByText(text).first().waitFor();
    expect(await page.evaluate(() => localStorage.getItem('lumora.session'))).toBeNull();
    await page.context().close();
  });
});

describe('a new account from registration to its own sign-in', () => {
  const email = `hocvien.moi.${process.pid}@lumora.vn`;
  const firstPassword = 'MatKhauDau#1';
  const resetPasswordValue = 'MatKhauMoi#2';
  const changedPassword = 'MatKhauBa#3';

  test('registration, then the e-mail code, leads to the waiting screen', async () => {
    const page = await freshPage();
    await page.goto(`${pageOrigin}/register`);
    await page.getByRole('heading', { name: 'Tạo tài khoản' }).waitFor();
    expect(await seriousA11yProblems(page)).toEqual([]);

    await page.getByLabel('Họ và tên').fill('Nguyễn Thị Mới');
    await page.getByLabel('Email').fill(email);
    await page.getByLabel('Mật khẩu', { exact: true }).fill(firstPassword);
    await page.getByLabel('Xác nhận mật khẩu').fill(firstPassword);
    await page.getByRole('combobox', { name: 'Nghề nghiệp' }).click();
    await page.getByRole('option', { name: 'Học sinh / Sinh viên' }).click();
    await page.getByRole('combobox', { name: 'Trường học' }).click();
    await page.getByPlaceholder('Tìm kiếm').fill('Trường Tự Đặt');
    await page.getByRole('option', { name: 'Dùng “Trường Tự Đặt”' }).click();
    await page.getByRole('button', { name: 'Đăng ký' }).click();

    await page.waitForURL(`${pageOrigin}/verify-email`);
    await page.getByRole('heading', { name: 'Xác thực email' }).waitFor();
    expect(await seriousA11yProblems(page)).toEqual([]);
    await codeBoxes(page).fill(await latestCode(email, 'verify-email'));
    await page.waitForURL(`${pageOrigin}/pending-approval`);
    await page
      .getByText(`Bạn sẽ nhận được email khi tài khoản ${email} được duyệt.`, {
        exact: false,
      })
      .waitFor();
    await page.context().close();
  });

  test('a forgotten password is replaced with a mailed code and the new one signs in', async () => {
    await approveAccount(email);
    const page = await freshPage();
    await page.goto(`${pageOrigin}/login`);
    await page.getByRole('link', { name: 'Quên mật khẩu?' }).click();
    await page.getByRole('heading', { name: 'Quên mật khẩu' }).waitFor();
    await page.getByLabel('Email').fill(email);
    await page.getByRole('button', { name: 'Gửi mã đặt lại' }).click();

    await page.getByRole('heading', { name: 'Nhập mã đặt lại' }).waitFor();
    await codeBoxes(page).fill(await latestCode(email, 'password-reset'));
    await page.getByRole('heading', { name: 'Mật khẩu mới' }).waitFor();
    await page.getByLabel('Mật khẩu mới').fill(resetPasswordValue);
    await page.getByLabel('Xác nhận mật khẩu').fill(resetPasswordValue);
    await page.getByRole('button', { name: 'Đặt lại mật khẩu' }).click();
    await page.waitForURL(`${pageOrigin}/login`);
    await page.getByText('Đặt lại mật khẩu thành công. Vui lòng đăng nhập.').waitFor();
    // The reset token never reaches anything that outlives the screen.
    const kept = await page.evaluate(() => JSON.stringify(localStorage));
    expect(kept).not.toMatch(/resetToken/);

    await signInThroughUi(page, email, resetPasswordValue);
    await page.context().close();
  });

  test('the account page revokes another session and changes the password', async () => {
    // A second device holding a session of the same account.
    const other = await signInThroughApi(email, resetPasswordValue);
    const page = await freshPage();
    await signInThroughUi(page, email, resetPasswordValue);

    await page.goto(`${pageOrigin}/account?tab=sessions`);
    // Newest first: this window, then the second device, then the sign-in after the reset.
    const rows = page.getByRole('row');
    await page.getByText('3 phiên đang hoạt động.').waitFor();
    expect(await seriousA11yProblems(page)).toEqual([]);
    await rows.nth(2).getByRole('button', { name: 'Thu hồi' }).click();
    await page.getByRole('alertdialog', { name: 'Thu hồi phiên đăng nhập?' }).waitFor();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Thu hồi' }).click();
    await page.getByText('Đã thu hồi phiên đăng nhập.').waitFor();
    await page.getByText('2 phiên đang hoạt động.').waitFor();
    expect(await rows.nth(2).getByRole('button', { name: 'Thu hồi' }).count()).toBe(0);
    const check = await fetch('http://127.0.0.1:3006/api/v1/me', {
      headers: { authorization: `Bearer ${other.accessToken}` },
    });
    expect(check.status).toBe(401);

    await page.getByRole('tab', { name: 'Bảo mật' }).click();
    await page.waitForURL(`${pageOrigin}/account?tab=security`);
    await page.getByLabel('Mật khẩu hiện tại').fill(resetPasswordValue);
    await page.getByLabel('Mật khẩu mới', { exact: true }).fill(changedPassword);
    await page.getByLabel('Xác nhận mật khẩu mới').fill(changedPassword);
    await page.getByRole('button', { name: 'Đổi mật khẩu và đăng xuất' }).click();
    await page.waitForURL(`${pageOrigin}/login`);
    expect(await page.evaluate(() => localStorage.getItem('lumora.session'))).toBeNull();
    await signInThroughApi(email, changedPassword);
    await page.context().close();
  });
});

test('the account page of a teacher with sign-in history', async () => {
  const page = await freshPage();
  const session = await signInThroughApi('le.thu@lumora.vn');
  await page.goto(`${pageOrigin}/login`);
  await page.evaluate((s) => localStorage.setItem('lumora.session', JSON.stringify(s)), session);
  await page.goto(`${pageOrigin}/account`);
  await page.getByRole('heading', { name: 'Tài khoản' }).waitFor();
  await page.getByLabel('Họ và tên').waitFor();
  expect(await seriousA11yProblems(page)).toEqual([]);
  await page.screenshot({ path: join(shots, 'account-profile.png'), fullPage: true });

  await page.getByRole('tab', { name: 'Phiên đăng nhập' }).click();
  await page.getByText('Đã thu hồi').first().waitFor();
  await page.screenshot({ path: join(shots, 'account-sessions.png'), fullPage: true });
  await page.getByRole('tab', { name: 'Hồ sơ giảng viên' }).click();
  await page.getByLabel('Nơi công tác').waitFor();
  expect(await seriousA11yProblems(page)).toEqual([]);
  await page.screenshot({ path: join(shots, 'account-teacher.png'), fullPage: true });
  await page.context().close();
});
