// Account administration and approval settings in Chromium against the stand-in: a platform
// administrator filters the account list, approves a waiting sign-up, changes a kind, creates an
// account with a masked temporary password and opens its page, then sets the approval rules and
// the device limit; a sign-up that meets the rules is approved the moment its address is verified.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../support/chromium';
import { serviceOrigin } from '../support/api';
import { api, dev, expectAxeClean, http, openAs, sessionIn, toast } from './staff-helpers';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

describe('account administration', () => {
  test('an administrator manages accounts and sets the rules a new sign-up then meets', async () => {
    const admin = await sessionIn('admin@lumora.vn');
    const page = await openAs(browser, admin, '/admin/users');
    await page.getByRole('heading', { level: 1, name: 'Người dùng' }).waitFor();
    const table = page.getByRole('table', { name: 'Người dùng' });
    await table.getByRole('row', { name: /Nguyễn Văn An/ }).waitFor();
    await expectAxeClean(page);

    // Server search, then the state filter: only the waiting sign-up is left.
    await page.getByRole('searchbox', { name: 'Tìm người dùng' }).fill('hocvien');
    await table.getByRole('row', { name: /Nguyễn Văn An/ }).waitFor();
    await table.getByRole('row', { name: /Nguyễn Quản Trị/ }).waitFor({ state: 'detached' });
    await page.getByRole('combobox', { name: 'Lọc theo trạng thái' }).click();
    await page.getByRole('option', { name: 'Chờ duyệt' }).click();
    const chi = table.getByRole('row', { name: /Lê Minh Chi/ });
    await chi.waitFor();
    expect(await table.getByRole('row', { name: /Nguyễn Văn An/ }).count()).toBe(0);
    await chi.getByRole('button', { name: 'Duyệt' }).click();
    await toast(page, 'Đã duyệt tài khoản Lê Minh Chi.');
    await page.getByText('Không tìm thấy người dùng nào').waitFor();

    // Back to every state; the kind filter keeps learners only; a learner becomes a teacher.
    await page.getByRole('combobox', { name: 'Lọc theo trạng thái' }).click();
    await page.getByRole('option', { name: 'Tất cả trạng thái' }).click();
    await page.getByRole('button', { name: 'Lọc theo loại tài khoản' }).click();
    await page.getByRole('menuitemcheckbox', { name: 'Học viên' }).click();
    await page.keyboard.press('Escape');
    await page
      .getByRole('button', { name: 'Lọc theo loại tài khoản' })
      .getByText('Học viên')
      .waitFor();
    const binh = table.getByRole('row', { name: /Trần Thị Bình/ });
    await binh.getByRole('button', { name: 'Đổi vai trò' }).click();
    await page.getByRole('menuitemradio', { name: 'Giảng viên' }).click();
    await toast(page, 'Đã đổi Trần Thị Bình thành Giảng viên.');
    // No longer a learner: the learner filter drops the row.
    await binh.waitFor({ state: 'detached' });

    // A new learner account; the temporary password never shows as text.
    await page.getByRole('button', { name: 'Tạo người dùng' }).click();
    const dialog = page.getByRole('dialog', { name: 'Tạo người dùng' });
    await dialog.getByText(/^Thêm vào .+ với vai trò học viên\.$/).waitFor();
    await dialog.getByRole('button', { name: 'Tạo người dùng' }).click();
    await dialog.getByText('Vui lòng nhập họ và tên').waitFor();
    await dialog.getByLabel('Họ và tên').fill('Phan Thị Mới');
    await dialog.getByLabel('Email').fill('phan.moi@lumora.vn');
    const password = dialog.getByLabel('Mật khẩu tạm thời');
    await password.fill('ngan');
    expect(await password.getAttribute('type')).toBe('password');
    expect(await password.getAttribute('autocomplete')).toBe('new-password');
    await dialog.getByRole('button', { name: 'Tạo người dùng' }).click();
    await dialog.getByText('Mật khẩu phải có ít nhất 8 ký tự').waitFor();
    await password.fill('TamThoi@2026');
    await expectAxeClean(page);
    await dialog.getByRole('button', { name: 'Tạo người dùng' }).click();
    await toast(page, 'Đã tạo học viên.');
    await dialog.waitFor({ state: 'detached' });
    expect(await page.content()).not.toContain('TamThoi@2026');

    // Its page: profile, organization, grants and attempts, and the actions of its state.
    await page.getByRole('searchbox', { name: 'Tìm người dùng' }).fill('phan.moi');
    await table.getByRole('row', { name: /Phan Thị Mới/ }).click();
    await page.getByRole('heading', { level: 1, name: 'Phan Thị Mới' }).waitFor();
    await page
      .getByRole('region', { name: 'Tổ chức' })
      .getByText('Lumora', { exact: true })
      .waitFor();
    await page.getByRole('button', { name: 'Thêm vào tổ chức' }).click();
    const join = page.getByRole('dialog', { name: 'Thêm vào tổ chức' });
    await join.getByRole('option', { name: /Trường Đại học Bách khoa/ }).click();
    await join.getByText(/Đã chọn:/).waitFor();
    await join.getByRole('button', { name: 'Thêm vào tổ chức' }).click();
    await toast(page, 'Đã thêm vào tổ chức.');
    await page.getByRole('button', { name: 'Gỡ khỏi Trường Đại học Bách khoa' }).click();
    await page
      .getByRole('alertdialog', { name: 'Gỡ người dùng khỏi tổ chức?' })
      .getByRole('button', { name: 'Gỡ khỏi tổ chức' })
      .click();
    await toast(page, 'Đã gỡ Phan Thị Mới khỏi Trường Đại học Bách khoa.');
    await page.getByText('Chưa có ghi danh nào').waitFor();
    await page.getByText('Chưa có bài thi nào').waitFor();
    await page.getByRole('button', { name: 'Khoá tài khoản' }).click();
    await page
      .getByRole('alertdialog', { name: 'Khoá tài khoản này?' })
      .getByRole('button', { name: 'Khoá tài khoản' })
      .click();
    await toast(page, 'Đã khoá tài khoản.');
    await page.getByRole('button', { name: 'Mở khoá' }).waitFor();
    await expectAxeClean(page);

    // The creation page: an unknown kind shows the ordinary account tab; tabs replace the entry.
    await page.goto(page.url().replace(/\/admin\/users\/.*$/, '/admin/new?kind=unknown'));
    await page.getByRole('heading', { level: 1, name: 'Tạo mới' }).waitFor();
    expect(await page.getByRole('tab', { name: 'Người dùng' }).getAttribute('aria-selected')).toBe(
      'true',
    );
    await page.getByRole('tab', { name: 'Giảng viên' }).click();
    await page.getByText('Tạo giảng viên', { exact: true }).first().waitFor();
    expect(new URL(page.url()).searchParams.get('kind')).toBe('teacher');
    await expectAxeClean(page);

    // Approval rules: automatic approval for 18–30-year-old students; then the device limit.
    await page.goto(page.url().replace(/\/admin\/new.*$/, '/admin/settings'));
    await page.getByRole('heading', { level: 1, name: 'Cài đặt' }).waitFor();
    await page.getByRole('tab', { name: 'Duyệt tài khoản' }).click();
    await page.getByText('Chưa có cấu hình cho tổ chức này').waitFor();
    await page.getByRole('switch', { name: 'Tự động duyệt tài khoản' }).click();
    await page.getByLabel('Tuổi tối thiểu').fill('30');
    await page.getByLabel('Tuổi tối đa').fill('20');
    await page.getByRole('button', { name: 'Lưu thay đổi' }).click();
    await page.getByText('Tuổi tối đa phải lớn hơn hoặc bằng tuổi tối thiểu').waitFor();
    await page.getByLabel('Tuổi tối thiểu').fill('18');
    await page.getByLabel('Tuổi tối đa').fill('30');
    await page.getByRole('switch', { name: 'Trường học' }).click();
    await expectAxeClean(page);
    await page.getByRole('button', { name: 'Lưu thay đổi' }).click();
    await toast(page, 'Đã lưu cấu hình duyệt');
    await page.getByText('Đang tự động duyệt').waitFor();

    await page.getByRole('tab', { name: 'Bảo mật' }).click();
    const limit = page.getByLabel('Số thiết bị đăng nhập cùng lúc');
    await limit.fill('11');
    await page.getByRole('button', { name: 'Lưu thay đổi' }).click();
    await page.getByText('Phải là số nguyên từ 1 đến 10').waitFor();
    await limit.fill('3');
    await page.getByRole('button', { name: 'Lưu thay đổi' }).click();
    await toast(page, 'Đã lưu cấu hình thiết bị');
    await expectAxeClean(page);
    const policy = await api<{ data: { maxConcurrentDevices: number } }>(
      admin,
      'GET',
      '/admin/device-policy',
    );
    expect(policy.body.data.maxConcurrentDevices).toBe(3);

    // A student of 20 who signs up now is approved when the address is verified.
    const email = 'sinhvien.tudong@gmail.com';
    const registered = await http('POST', `${serviceOrigin}/api/v1/auth/users`, undefined, {
      email,
      password: 'MatKhau@2026',
      fullName: 'Đỗ Tự Động',
      dob: '2006-01-15',
      occupation: 'student',
    });
    expect(registered.status).toBe(201);
    const mails = await dev<{ code: string }[]>(
      'GET',
      `/mailbox?email=${encodeURIComponent(email)}&purpose=verify-email`,
    );
    const verified = await http<{ data: { status: string } }>(
      'POST',
      `${serviceOrigin}/api/v1/auth/users/verify-email`,
      undefined,
      {
        email,
        otp: mails.body.data[0]!.code,
      },
    );
    expect(verified.body.data.status).toBe('approved');

    // A teacher sees neither section and asks for neither record.
    const teacher = await sessionIn('pham.nam@lumora.vn');
    const teacherPage = await openAs(browser, teacher, '/admin/settings');
    const asked: string[] = [];
    teacherPage.on('request', (request) => asked.push(request.url()));
    await teacherPage.reload();
    await teacherPage.getByRole('heading', { level: 1, name: 'Cài đặt' }).waitFor();
    await teacherPage.getByRole('tab', { name: 'Bảo mật' }).click();
    await teacherPage.getByText('Thời hạn phiên đăng nhập', { exact: false }).waitFor();
    expect(await teacherPage.getByRole('tab', { name: 'Duyệt tài khoản' }).count()).toBe(0);
    expect(await teacherPage.getByText('Phiên đăng nhập', { exact: true }).count()).toBe(0);
    expect(asked.filter((url) => /settings\/approval|device-policy/.test(url))).toEqual([]);
    await expectAxeClean(teacherPage);
  });
});
