// Notifications sent by staff, in Chromium against the stand-in: an owner broadcasts to the
// organization's learners at once and for later, a learner finds the first in the inbox but not
// yet the second, the owner switches an automatic notification off, then imports learners from a
// CSV file with one bad row and downloads the error report.
import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../support/chromium';
import { BACH_KHOA, api, expectAxeClean, openAs, sessionIn, toast } from './staff-helpers';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

/** Tomorrow's calendar date in Vietnam. */
const tomorrowInVietnam = () =>
  new Date(Date.now() + 7 * 3600_000 + 24 * 3600_000).toISOString().slice(0, 10);

describe('staff notifications', () => {
  test('an owner broadcasts now and later, a learner receives it, a switch goes off and learners arrive from CSV', async () => {
    const stamp = Date.now().toString(36);
    const now = `Lịch nghỉ lễ 2/9 · ${stamp}`;
    const later = `Lịch thi cuối kỳ · ${stamp}`;
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const page = await openAs(browser, owner, '/admin/notifications');
    await page.getByRole('heading', { level: 1, name: 'Gửi thông báo' }).waitFor();
    await page.getByText(/Gửi tới học viên hoặc giảng viên của tổ chức “/).waitFor();
    await expectAxeClean(page);

    // A title is required before anything goes out.
    await page.getByRole('button', { name: 'Gửi thông báo' }).click();
    await page.getByText('Vui lòng nhập tiêu đề.').waitFor();

    expect(await page.getByRole('combobox', { name: 'Đối tượng nhận' }).textContent()).toContain(
      'Tất cả học viên',
    );
    await page.getByLabel('Tiêu đề').fill(now);
    await page.getByLabel('Nội dung').fill('Các lớp nghỉ ngày 2/9 và học bù vào thứ Bảy.');
    await page.getByRole('button', { name: 'Gửi thông báo' }).click();
    await toast(page, 'Đã nhận yêu cầu gửi.');
    const sent = page.getByRole('region', { name: 'Đã gửi trong tổ chức' });
    await sent.getByText(now).waitFor();
    await sent
      .getByRole('listitem')
      .filter({ hasText: now })
      .getByText('Hệ thống · Học viên')
      .waitFor();
    // The form is back to its defaults.
    expect(await page.getByLabel('Tiêu đề').inputValue()).toBe('');

    // Scheduled: a time is needed, then it waits for its moment.
    await page.getByRole('switch', { name: 'Lên lịch gửi' }).click();
    await page.getByLabel('Tiêu đề').fill(later);
    await page.getByRole('combobox', { name: 'Nhóm thông báo' }).click();
    await page.getByRole('option', { name: 'Lịch thi' }).click();
    await page.getByRole('button', { name: 'Gửi thông báo' }).click();
    await toast(page, 'Vui lòng chọn ngày và giờ gửi.');
    await page.getByLabel('Ngày gửi').fill(tomorrowInVietnam());
    await page.getByLabel('Giờ gửi').fill('08:00');
    await expectAxeClean(page);
    await page.getByRole('button', { name: 'Gửi thông báo' }).click();
    await toast(page, 'Đã lên lịch gửi. Thông báo sẽ được gửi đúng giờ.');
    await sent.getByText(later).waitFor();
    await sent
      .getByRole('listitem')
      .filter({ hasText: later })
      .getByText('Lịch thi · Học viên')
      .waitFor();

    const learner = await sessionIn('hocvien.an@lumora.vn', BACH_KHOA);
    const inboxTitles = async () =>
      (
        await api<{ data: { title: string }[] }>(learner, 'GET', '/notifications?limit=100')
      ).body.data.map((n) => n.title);
    await expect.poll(inboxTitles).toContain(now);
    expect(await inboxTitles()).not.toContain(later);

    // Automatic notifications: one switched off stays off.
    await page.goto(page.url().replace('/admin/notifications', '/admin/notification-events'));
    await page.getByRole('heading', { level: 1, name: 'Thông báo tự động' }).waitFor();
    const scores = page.getByRole('switch', { name: 'Có điểm bài thi' });
    expect(await scores.getAttribute('aria-checked')).toBe('true');
    await expectAxeClean(page);
    await scores.click();
    await expect.poll(() => scores.getAttribute('aria-checked')).toBe('false');
    const settings = await api<{ data: { eventKind: string; enabled: boolean }[] }>(
      owner,
      'GET',
      '/admin/notification-events',
    );
    expect(settings.body.data.find((s) => s.eventKind === 'score_available')?.enabled).toBe(false);
    await page.reload();
    await page.getByRole('switch', { name: 'Có điểm bài thi', checked: false }).waitFor();
    // Put back, so the seeded switches read as they started for whoever runs next.
    await api(owner, 'PUT', '/admin/notification-events', {
      eventKind: 'score_available',
      enabled: true,
    });

    // Learners from a CSV file: the template first, then a file with one good and one bad row.
    await page.goto(page.url().replace('/admin/notification-events', '/admin/students'));
    await page.getByRole('button', { name: 'Nhập CSV học viên' }).click();
    const dialog = page.getByRole('dialog', { name: 'Nhập học viên từ CSV' });
    const [template] = await Promise.all([
      page.waitForEvent('download'),
      dialog.getByRole('button', { name: 'Tải mẫu CSV' }).click(),
    ]);
    expect(template.suggestedFilename()).toBe('mau-import-hoc-vien.csv');
    const templateText = await readFile((await template.path())!, 'utf8');
    expect(templateText.split('\n')[0]).toBe(
      '\uFEFFemail,full_name,date_of_birth,phone,occupation,school',
    );

    const newcomer = `hocvien.moi.${stamp}@example.com`;
    const csv = [
      'email;full_name;date_of_birth;phone;occupation;school',
      `${newcomer};Lê Văn Mới;2002-03-15;;;Đại học Bách Khoa TP.HCM`,
      'khong-phai-email;Trần Thị Lỗi;;;;',
    ].join('\n');
    await dialog.getByLabel('File CSV').setInputFiles({
      name: 'HOC-VIEN.CSV',
      mimeType: 'text/csv',
      buffer: Buffer.from(csv, 'utf8'),
    });
    await dialog.getByRole('combobox', { name: 'Dấu phân cách cột' }).click();
    await page.getByRole('option', { name: 'Dấu chấm phẩy (;)' }).click();
    await dialog.getByRole('checkbox').click();
    await expectAxeClean(page);
    await dialog.getByRole('button', { name: 'Bắt đầu nhập' }).click();
    await dialog.getByText('Đã nhập xong nhưng có dòng bị bỏ qua').waitFor();
    await toast(page, 'Đã hoàn tất việc nhập học viên.');
    await expectAxeClean(page);
    const [report] = await Promise.all([
      page.waitForEvent('download'),
      dialog.getByRole('button', { name: 'Tải báo cáo lỗi (CSV)' }).click(),
    ]);
    expect(report.suggestedFilename()).toMatch(/^import-errors-.+\.csv$/);
    const reportText = await readFile((await report.path())!, 'utf8');
    expect(reportText.startsWith('\uFEFF')).toBe(true);
    expect(reportText.startsWith('\uFEFF\uFEFF')).toBe(false);
    expect(reportText).toContain('khong-phai-email');
    expect(reportText).not.toContain(newcomer);
    // The footer's button; the corner cross carries the same name.
    await dialog.getByRole('button', { name: 'Đóng', exact: true }).first().click();
    // The list refreshed itself with the new learner.
    await page.getByRole('searchbox', { name: 'Tìm học viên' }).fill(stamp);
    await page.getByText(newcomer).waitFor();
  });
});
