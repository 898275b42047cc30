// Organizations in Chromium against the stand-in: a platform administrator creates one with the
// slug its name suggests and an owner, and adds a member; an owner approves a sign-up, narrows a
// teacher's permission and removes another; that teacher then sees the read-only view.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../support/chromium';
import { BACH_KHOA, expectAxeClean, openAs, pageOrigin, sessionIn, toast } from './staff-helpers';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

async function openOnPlatform(path: string): Promise<Page> {
  const admin = await sessionIn('admin@lumora.vn');
  const page = await openAs(browser, admin, '/login');
  await page.evaluate(() =>
    localStorage.setItem('lumora.space', JSON.stringify({ mode: 'platform' })),
  );
  await page.goto(`${pageOrigin}${path}`);
  return page;
}

const staffMenu = async (page: Page, name: string) => {
  await page
    .getByRole('row', { name: new RegExp(name) })
    .getByRole('button', { name: 'Thao tác khác' })
    .click();
};

describe('organizations and members', () => {
  test('an administrator sets one up; its owner and teachers manage theirs', async () => {
    // A retried run finds the first organization already there, so each run names its own.
    const n = Date.now() % 100000;
    const page = await openOnPlatform('/admin/organizations');
    await page.getByRole('heading', { level: 1, name: 'Tổ chức' }).waitFor();
    await page.getByRole('row', { name: /Trường Đại học Bách khoa/ }).waitFor();
    await expectAxeClean(page);

    await page.getByRole('button', { name: 'Tạo tổ chức' }).click();
    const dialog = page.getByRole('dialog', { name: 'Tạo tổ chức' });
    await dialog.getByLabel('Tên tổ chức').fill(`Trung tâm Đào tạo ${n}`);
    expect(await dialog.getByLabel('Mã tổ chức').inputValue()).toBe(`trung-tam-dao-tao-${n}`);
    await dialog.getByRole('combobox').click();
    await page.getByRole('combobox', { name: 'Tìm kiếm' }).fill('pham');
    await page.getByRole('option', { name: 'Phạm Hoài Nam · pham.nam@lumora.vn' }).click();
    await dialog.getByRole('button', { name: 'Tạo tổ chức' }).click();
    await toast(page, `Đã tạo tổ chức Trung tâm Đào tạo ${n} và gán Phạm Hoài Nam làm chủ sở hữu.`);
    await page.waitForURL(/\/admin\/organizations\/[0-9a-f-]{36}$/);
    await page.getByRole('heading', { level: 1, name: `Trung tâm Đào tạo ${n}` }).waitFor();
    await page.getByRole('button', { name: 'Đổi chủ sở hữu' }).waitFor();
    // The owner's row carries no actions.
    const ownerRow = page.getByRole('row', { name: /pham\.nam@lumora\.vn/ });
    await ownerRow.getByText('Chủ sở hữu').waitFor();
    expect(await ownerRow.getByRole('button', { name: 'Gỡ' }).count()).toBe(0);

    await page.getByRole('button', { name: 'Thêm thành viên' }).click();
    const add = page.getByRole('dialog', { name: 'Thêm thành viên' });
    await add.getByRole('combobox', { name: 'Vai trò' }).click();
    await page.getByRole('option', { name: 'Học viên' }).click();
    await add.getByRole('searchbox', { name: 'Tìm kiếm' }).fill('binh');
    await add.getByRole('button', { name: 'Trần Thị Bình · hocvien.binh@lumora.vn' }).click();
    await add.getByText('Đã chọn:').getByText('Trần Thị Bình').waitFor();
    await add.getByRole('button', { name: 'Thêm vào tổ chức' }).click();
    await toast(page, 'Đã thêm thành viên.');
    await page
      .getByRole('row', { name: /hocvien\.binh@lumora\.vn/ })
      .getByText('Học viên')
      .waitFor();
    await expectAxeClean(page);

    // The owner of Bách khoa lets a waiting learner in and manages the teachers.
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const org = await openAs(browser, owner, '/org');
    await org.getByRole('heading', { level: 1, name: 'Quản lý tổ chức' }).waitFor();
    await org.getByText('vai trò quản trị viên', { exact: false }).waitFor();
    await org.getByText('bach-khoa · Mã BK').waitFor();
    await org.getByText('Câu hỏi', { exact: true }).waitFor();
    const request = org.getByRole('row', { name: /hocvien\.chi@lumora\.vn/ });
    await request.getByRole('button', { name: 'Duyệt' }).click();
    await toast(org, 'Đã duyệt tài khoản Lê Minh Chi.');
    await org.getByText('Không có yêu cầu nào').waitFor();

    await staffMenu(org, 'le\\.thu@lumora\\.vn');
    await org.getByRole('menuitem', { name: 'Sửa' }).click();
    const edit = org.getByRole('dialog', { name: 'Chỉnh sửa thành viên' });
    expect(await edit.getByRole('button', { name: 'Lưu thay đổi' }).isDisabled()).toBe(true);
    await edit.getByRole('combobox', { name: 'Quyền hạn' }).click();
    await org.getByRole('option', { name: 'Chỉ xem' }).click();
    await edit.getByRole('button', { name: 'Lưu thay đổi' }).click();
    await toast(org, 'Đã cập nhật vai trò của Lê Thị Thu trong tổ chức.');
    await org
      .getByRole('row', { name: /le\.thu@lumora\.vn/ })
      .getByText('Chỉ xem')
      .waitFor();

    await staffMenu(org, 'vo\\.lan@lumora\\.vn');
    await org.getByRole('menuitem', { name: 'Gỡ' }).click();
    await org
      .getByRole('alertdialog', { name: 'Gỡ thành viên khỏi tổ chức?' })
      .getByRole('button', { name: 'Gỡ thành viên' })
      .click();
    await toast(org, 'Đã gỡ Võ Thị Lan khỏi tổ chức.');
    await org.getByRole('row', { name: /vo\.lan@lumora\.vn/ }).waitFor({ state: 'detached' });
    await expectAxeClean(org);

    // Now only viewing, le.thu reads the organization without ways to change it.
    const teacher = await sessionIn('le.thu@lumora.vn', BACH_KHOA);
    const view = await openAs(browser, teacher, '/org');
    await view.getByText('Bạn là giảng viên của tổ chức này.', { exact: false }).waitFor();
    await view.getByRole('row', { name: /hocvien\.an@lumora\.vn/ }).waitFor();
    expect(await view.getByRole('button', { name: 'Thêm giảng viên' }).count()).toBe(0);
    expect(await view.getByRole('button', { name: 'Thao tác khác' }).count()).toBe(0);
    await expectAxeClean(view);

    // A learner has no organization screen.
    const learner = await sessionIn('hocvien.an@lumora.vn', BACH_KHOA);
    const away = await openAs(browser, learner, '/org');
    await away.waitForURL((url) => url.pathname !== '/org');
  });
});
