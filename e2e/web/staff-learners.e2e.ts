// Learners and their access in Chromium against the stand-in: an owner adds an account to the
// organization, finds a learner, reads their grants and devices and ends a session; grants a new
// course to two learners at once, renews one grant and revokes it; a teacher who may only read
// sees no way to change anything.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../support/chromium';
import { BACH_KHOA, SAO_MAI, api, expectAxeClean, openAs, sessionIn, toast } from './staff-helpers';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

interface Grant {
  id: string;
  studentEmail: string;
  status: string;
  termEnd: string | null;
}

describe('learners and enrollments', () => {
  test('an owner ends a learner session, grants a course to two, renews one and revokes it', async () => {
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const courseName = `Kiểm thử thiết kế số ${Date.now()}`;
    const course = await api<{ data: { id: string } }>(owner, 'POST', '/courses', {
      name: courseName,
    });
    const courseId = course.body.data.id;
    // Bình signs in on another device; that is the session the owner ends.
    const binh = await sessionIn('hocvien.binh@lumora.vn');
    expect((await api(binh, 'GET', '/me')).status).toBe(200);

    const page = await openAs(browser, owner, '/admin/students');
    await page.getByRole('heading', { level: 1, name: 'Lớp học' }).waitFor();
    expect(await page.getByRole('tab', { name: 'Học viên' }).getAttribute('aria-selected')).toBe(
      'true',
    );
    await page.getByRole('row', { name: 'Trần Thị Bình' }).waitFor();
    await expectAxeClean(page);

    // An account outside the organization joins it as a learner.
    const admin = await sessionIn('admin@lumora.vn');
    const email = `hv.moi.${Date.now()}@lumora.vn`;
    await api(admin, 'POST', '/admin/users', {
      email,
      fullName: 'Đỗ Thị Hạnh',
      password: 'TamThoi#2345',
    });
    await page.getByRole('button', { name: 'Thêm học viên' }).click();
    const join = page.getByRole('dialog', { name: 'Thêm thành viên' });
    await join.getByRole('searchbox', { name: 'Tìm kiếm' }).fill(email);
    await join.getByText(email).click();
    await join.getByRole('button', { name: 'Thêm vào tổ chức' }).click();
    await toast(page, 'Đã thêm học viên vào tổ chức.');
    await page.getByRole('row', { name: 'Đỗ Thị Hạnh' }).waitFor();
    await page.getByRole('searchbox', { name: 'Tìm học viên' }).fill('nguoi di lam');
    await page.getByRole('row', { name: 'Nguyễn Văn An' }).waitFor({ state: 'detached' });
    const binhRow = page.getByRole('row', { name: 'Trần Thị Bình' });
    await binhRow.getByText('Người đi làm').waitFor();
    await binhRow.click();

    await page.getByRole('heading', { level: 1, name: 'Trần Thị Bình' }).waitFor();
    await page.getByText('Công ty Cổ phần Điện tử Lạc Hồng').waitFor();
    await page.getByText(/^Khoá học và nội dung \(\d+\)$/).waitFor();
    const sessions = page.getByRole('table', { name: 'Phiên đăng nhập' });
    await sessions.getByRole('row').nth(1).waitFor();
    await expectAxeClean(page);
    // The newest session comes first: the one Bình just opened.
    await sessions.getByRole('row').nth(1).getByRole('button', { name: 'Thu hồi' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Thu hồi phiên đăng nhập?' });
    await confirm.getByRole('button', { name: 'Thu hồi' }).click();
    await toast(page, 'Đã thu hồi phiên đăng nhập.');
    expect((await api(binh, 'GET', '/me')).status).toBe(401);

    await page.getByRole('link', { name: 'Học viên', exact: true }).click();
    await page.getByRole('tab', { name: 'Ghi danh' }).click();
    await page.waitForURL(/\/admin\/enrollments$/);
    await page.getByRole('button', { name: 'Nhập CSV ghi danh' }).waitFor();
    await page.getByRole('button', { name: 'Ghi danh học viên' }).click();
    const grant = page.getByRole('dialog', { name: 'Ghi danh học viên' });
    await grant.getByText('Chọn ít nhất một học viên.').waitFor();
    await grant.getByRole('button', { name: 'Thêm', exact: true }).click();
    const picker = page.getByRole('dialog', { name: 'Thêm học viên' });
    await picker.getByRole('checkbox', { name: /Nguyễn Văn An/ }).click();
    await picker.getByRole('checkbox', { name: /Trần Thị Bình/ }).click();
    await picker.getByRole('button', { name: 'Xong' }).click();
    await grant.getByText('Chọn khoá học để tiếp tục.').waitFor();
    await grant.getByRole('combobox', { name: 'Khoá học' }).click();
    await page.getByPlaceholder('Tìm khoá học theo tên…').fill(courseName);
    await page.getByRole('option', { name: courseName }).click();
    await grant.getByText(/^Kết thúc dự kiến: \d{2}\/\d{2}\/\d{4}\.$/).waitFor();
    await expectAxeClean(page);
    await grant.getByRole('button', { name: 'Ghi danh 2 học viên' }).click();
    await toast(page, 'Đã ghi danh 2 học viên.');

    const granted = await api<{ data: Grant[] }>(owner, 'GET', `/enrollments?courseId=${courseId}`);
    expect(granted.body.data.map((g) => g.studentEmail).sort()).toEqual([
      'hocvien.an@lumora.vn',
      'hocvien.binh@lumora.vn',
    ]);
    const anGrant = granted.body.data.find((g) => g.studentEmail === 'hocvien.an@lumora.vn')!;

    // An's new grant is the newest row of the list.
    const anRow = page
      .getByRole('row')
      .filter({ hasText: 'hocvien.an@lumora.vn' })
      .filter({ hasText: courseName });
    await anRow.getByRole('button', { name: 'Thao tác khác' }).click();
    await page.getByRole('menuitem', { name: 'Gia hạn' }).click();
    const renew = page.getByRole('dialog', { name: 'Gia hạn ghi danh' });
    await renew.getByText(/Lần đăng ký trước kết thúc \d{2}\/\d{2}\/\d{4}/).waitFor();
    await renew.getByRole('button', { name: 'Lưu thay đổi' }).click();
    await toast(page, 'Đã cập nhật ghi danh.');
    const renewed = await api<{ data: Grant[] }>(owner, 'GET', `/enrollments?courseId=${courseId}`);
    const after = renewed.body.data.find((g) => g.id === anGrant.id)!;
    expect(after.termEnd! > anGrant.termEnd!).toBe(true);

    // The row menu belongs to the row's actions only: the renewal opened no detail behind it.
    await renew.waitFor({ state: 'hidden' });
    expect(await page.getByRole('dialog').count()).toBe(0);
    await anRow.getByRole('button', { name: 'Thao tác khác' }).click();
    await page.getByRole('menuitem', { name: 'Thu hồi' }).click();
    await page
      .getByRole('alertdialog', { name: 'Thu hồi ghi danh?' })
      .getByRole('button', { name: 'Thu hồi' })
      .click();
    await toast(page, 'Đã thu hồi ghi danh.');
    const revoked = await api<{ data: Grant[] }>(owner, 'GET', `/enrollments?courseId=${courseId}`);
    expect(revoked.body.data.find((g) => g.id === anGrant.id)!.status).toBe('revoked');
  });

  test('a teacher who may only read sees no management actions', async () => {
    const reader = await sessionIn('le.thu@lumora.vn', SAO_MAI);
    const page = await openAs(browser, reader, '/admin/enrollments');
    await page.getByRole('heading', { level: 1, name: 'Lớp học' }).waitFor();
    await page.getByRole('table', { name: 'Ghi danh' }).waitFor();
    await page.getByRole('combobox', { name: 'Lọc theo trạng thái' }).waitFor();
    expect(await page.getByRole('button', { name: 'Ghi danh học viên' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Nhập CSV ghi danh' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Thao tác khác' }).count()).toBe(0);
    await page.getByRole('tab', { name: 'Học viên' }).click();
    await page.getByRole('table', { name: 'Học viên' }).waitFor();
    expect(await page.getByRole('button', { name: 'Nhập CSV học viên' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Thêm học viên' }).count()).toBe(0);
    await expectAxeClean(page);
  });
});
