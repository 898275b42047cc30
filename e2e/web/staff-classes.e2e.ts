// Classes in Chromium against the stand-in: an owner creates a class, edits it, adds two learners
// through the two-pane dialog, removes one and takes the removal back, opens a course and a test
// to the class, opens the class and puts it back to draft, and deletes a class; a learner of the
// open class studies its course; a teacher who may only read sees no way to change a class.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../support/chromium';
import { BACH_KHOA, SAO_MAI, api, expectAxeClean, openAs, sessionIn, toast } from './staff-helpers';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

/** Published in Bách khoa and not granted to hocvien.binh by the seed. */
const COURSE_ID = 'c0a5e000-0000-4000-8000-000000000002';
const COURSE = 'Phân tích và thiết kế mạch tương tự CMOS';
const TEST = 'Đề kiểm tra cuối lớp K25';

async function confirm(page: Page, title: string, button: string) {
  const dialog = page.getByRole('alertdialog', { name: title });
  await dialog.getByRole('button', { name: button }).click();
  await dialog.waitFor({ state: 'detached' });
}

describe('classes', () => {
  test('an owner runs a class from creation to deletion; its learner studies; a reader only reads', async () => {
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const made = await api<{ data: { id: string } }>(owner, 'POST', '/tests', {
      name: TEST,
      type: 'final',
    });
    expect(made.status).toBe(201);

    const page = await openAs(browser, owner, '/admin/classes');
    await page.getByRole('heading', { level: 1, name: 'Lớp học' }).waitFor();
    await page.getByText('Không tìm thấy lớp nào').waitFor();
    await expectAxeClean(page);

    // Create: duration mode wants a start date.
    await page.getByRole('button', { name: 'Tạo lớp mới' }).click();
    const create = page.getByRole('dialog', { name: 'Tạo lớp mới' });
    await create.getByLabel('Tên lớp').fill('Lớp thiết kế vi mạch K25');
    await create.getByRole('button', { name: 'Tạo lớp' }).click();
    await create.getByText('Vui lòng nhập ngày bắt đầu để tính thời lượng.').waitFor();
    await create.getByLabel('Ngày bắt đầu').fill('2025-09-05');
    await expectAxeClean(page);
    await create.getByRole('button', { name: 'Tạo lớp' }).click();
    await toast(page, 'Đã tạo lớp mới.');
    const row = page.getByRole('row', { name: /Lớp thiết kế vi mạch K25/ });
    await row.getByText('05/12/2025').waitFor();
    await row.getByText('L001').waitFor();
    await row.click();
    await page.waitForURL(/\/admin\/classes\/[^/?]+$/);
    await page.getByRole('heading', { level: 1, name: /Lớp thiết kế vi mạch K25/ }).waitFor();
    await expectAxeClean(page);

    // Edit the details: a new name, and no end, so the class stays open whatever today is.
    await page.getByLabel('Tên lớp').fill('Lớp vi mạch K25');
    await page.getByLabel('Ngày kết thúc').fill('');
    await page.getByRole('button', { name: 'Lưu thay đổi' }).click();
    await toast(page, 'Đã lưu thay đổi.');
    await page.getByRole('heading', { level: 1, name: /Lớp vi mạch K25/ }).waitFor();
    expect(await page.getByRole('button', { name: 'Lưu thay đổi' }).isDisabled()).toBe(true);

    // Two learners through the two-pane dialog, one removed and taken back.
    await page.getByRole('tab', { name: 'Học viên' }).click();
    await page.waitForURL(/\?tab=members$/);
    await page.getByText('Lớp chưa có học viên nào').waitFor();
    await page.getByRole('button', { name: 'Thêm học viên' }).click();
    const add = page.getByRole('dialog', { name: 'Thêm học viên vào lớp' });
    await add.getByRole('checkbox', { name: /hocvien\.an@lumora\.vn/ }).click();
    await add.getByRole('searchbox').fill('binh');
    await add.getByRole('checkbox', { name: /hocvien\.binh@lumora\.vn/ }).click();
    await add.getByText('Sẽ thêm vào lớp (2)').waitFor();
    await expectAxeClean(page);
    await add.getByRole('button', { name: 'Thêm 2 học viên vào lớp' }).click();
    await toast(page, 'Đã thêm 2 học viên vào lớp.');
    await page.getByText('Học viên (2)').waitFor();
    const binhRow = page.getByRole('row', { name: /hocvien\.binh@lumora\.vn/ });
    const binhName = (await binhRow.getByRole('cell').first().textContent())!.trim();
    await binhRow.getByRole('button', { name: /^Gỡ/ }).click();
    await confirm(page, 'Gỡ học viên khỏi lớp?', 'Gỡ khỏi lớp');
    await page.getByText('Học viên (1)').waitFor();
    await page
      .locator('[data-sonner-toast]')
      .filter({ hasText: `Đã gỡ ${binhName} khỏi lớp.` })
      .getByRole('button', { name: 'Hoàn tác' })
      .click();
    await toast(page, `Đã thêm lại ${binhName} vào lớp.`);
    await page.getByText('Học viên (2)').waitFor();

    // A course and a test as content; what is in the class is not offered again.
    await page.getByRole('tab', { name: 'Khoá học' }).click();
    await page.getByText('Lớp chưa có nội dung nào').waitFor();
    await page.getByRole('button', { name: 'Thêm nội dung' }).click();
    let content = page.getByRole('dialog', { name: 'Thêm nội dung vào lớp' });
    await content.getByRole('searchbox', { name: 'Khoá học' }).fill('CMOS');
    await content.getByRole('option', { name: COURSE }).click();
    await expectAxeClean(page);
    await content.getByRole('button', { name: 'Thêm vào lớp' }).click();
    await toast(page, 'Đã thêm nội dung vào lớp.');
    await page.getByRole('row', { name: new RegExp(COURSE) }).waitFor();

    await page.getByRole('button', { name: 'Thêm nội dung' }).click();
    content = page.getByRole('dialog', { name: 'Thêm nội dung vào lớp' });
    await content.getByRole('listbox', { name: 'Khoá học' }).waitFor();
    expect(await content.getByRole('option', { name: COURSE }).count()).toBe(0);
    await content.getByRole('button', { name: 'Đề thi' }).click();
    await content.getByRole('option', { name: TEST }).click();
    await content.getByRole('button', { name: 'Thêm vào lớp' }).click();
    await toast(page, 'Đã thêm nội dung vào lớp.');
    await page.getByText('Nội dung (2)').waitFor();
    await expectAxeClean(page);

    // Open the class, then put it back to draft; the badge follows.
    await page.getByRole('button', { name: 'Mở lớp' }).click();
    await confirm(page, 'Mở lớp?', 'Mở lớp');
    await toast(page, 'Lớp đã chuyển sang trạng thái "Đã xuất bản".');
    await page.getByRole('button', { name: 'Đưa về nháp' }).waitFor();

    // A learner of the open class studies its course.
    const learner = await sessionIn('hocvien.binh@lumora.vn');
    const opened = await api(learner, 'GET', `/me/courses/${COURSE_ID}`);
    expect(opened.status, JSON.stringify(opened.body)).toBe(200);
    const learnerPage = await openAs(browser, learner, `/learn/${COURSE_ID}`);
    await learnerPage.getByText('Bắt đầu học').first().waitFor();
    await learnerPage.context().close();

    await page.getByRole('button', { name: 'Đưa về nháp' }).click();
    await confirm(page, 'Đưa về nháp?', 'Đưa về nháp');
    await toast(page, 'Lớp đã chuyển sang trạng thái "Nháp".');
    await page.getByRole('button', { name: 'Mở lớp' }).waitFor();
    expect(await page.locator('[data-class-status="draft"]').count()).toBe(1);

    // Delete the class: back on the list, without it.
    await page.getByRole('tab', { name: 'Thông tin' }).click();
    await page.getByRole('button', { name: 'Xoá lớp' }).click();
    const deleting = page.getByRole('alertdialog', { name: 'Xoá lớp này?' });
    await deleting.getByText(/Lớp L001 — Lớp vi mạch K25 sẽ bị xoá\./).waitFor();
    await confirm(page, 'Xoá lớp này?', 'Xoá lớp');
    await toast(page, 'Đã xoá lớp.');
    await page.waitForURL(/\/admin\/classes$/);
    await page.getByText('Không tìm thấy lớp nào').waitFor();
    await page.context().close();

    // A teacher who may only read in Sao Mai sees its class without any way to change it.
    const editor = await sessionIn('pham.nam@lumora.vn', SAO_MAI);
    const saoMai = await api<{ data: { id: string } }>(editor, 'POST', '/classes', {
      name: 'Lớp Sao Mai',
    });
    expect(saoMai.status).toBe(201);
    const reader = await sessionIn('le.thu@lumora.vn', SAO_MAI);
    const readerPage = await openAs(browser, reader, '/admin/classes');
    await readerPage.getByRole('row', { name: /Lớp Sao Mai/ }).click();
    await readerPage.getByRole('heading', { level: 1, name: /Lớp Sao Mai/ }).waitFor();
    for (const name of ['Mở lớp', 'Lưu thay đổi', 'Xoá lớp']) {
      expect(await readerPage.getByRole('button', { name }).count(), name).toBe(0);
    }
    await readerPage.getByRole('tab', { name: 'Học viên' }).click();
    await readerPage.getByText('Lớp chưa có học viên nào').waitFor();
    expect(await readerPage.getByRole('button', { name: 'Thêm học viên' }).count()).toBe(0);
    await expectAxeClean(readerPage);
    await readerPage.context().close();
  }, 150_000);
});
