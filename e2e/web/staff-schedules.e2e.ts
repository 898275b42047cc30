// Exam schedules in Chromium against the stand-in: an owner schedules a test, is stopped by an end
// before the start, finds the schedule in the hub's list, changes it and grants a learner one more
// attempt; the learners hear of the new exam; a teacher who may only read sees no way to change
// anything.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../support/chromium';
import { api, BACH_KHOA, expectAxeClean, openAs, SAO_MAI, sessionIn, toast } from './staff-helpers';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

type Listed<T> = { data: T[] };

describe('exam schedules', () => {
  test('an owner schedules, edits and grants, and the learners hear of it', async () => {
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const testName = `Kiểm tra lịch thi ${Date.now()}`;
    const created = await api<{ data: { id: string } }>(owner, 'POST', '/tests', {
      name: testName,
      type: 'midterm',
    });
    expect(created.status).toBe(201);

    const page = await openAs(browser, owner, '/admin/exam-schedules/new');
    await page.getByRole('heading', { level: 1, name: 'Tạo lịch thi' }).waitFor();
    await page.getByRole('combobox', { name: 'Đề thi' }).click();
    await page.getByRole('option', { name: testName }).click();
    await page.getByLabel('Thời lượng (phút)').fill('45');
    await page.getByLabel('Điểm đạt (0-10)').fill('6.5');
    await page.getByLabel('Bắt đầu').fill('2030-03-01T08:00');
    await page.getByLabel('Kết thúc').fill('2030-03-01T07:00');
    await page.getByRole('button', { name: 'Tạo lịch thi' }).click();
    await page.getByText('Thời điểm kết thúc phải sau thời điểm bắt đầu').waitFor();
    await expectAxeClean(page);

    await page.getByLabel('Kết thúc').fill('2030-03-01T10:00');
    await page.getByLabel('Số phút nhắc khác').fill('90');
    await page.getByRole('button', { name: 'Thêm', exact: true }).click();
    await page.getByRole('button', { name: 'Bỏ mốc nhắc 1.5 giờ' }).waitFor();
    await page.getByRole('button', { name: 'Tạo lịch thi' }).click();
    await toast(page, 'Đã tạo lịch thi.');
    await page.waitForURL(/\/admin\/exam-schedules\/[^/]+$/);
    const scheduleId = new URL(page.url()).pathname.split('/').pop()!;
    expect(scheduleId).not.toBe('new');
    await page.getByRole('heading', { level: 1, name: testName }).waitFor();

    // The boxes hold local time; the instants stored are those local times, whatever the zone.
    const stored = await api<{ data: Record<string, unknown> }>(
      owner,
      'GET',
      `/exam-schedules/${scheduleId}`,
    );
    expect(stored.body.data).toMatchObject({
      startAt: new Date('2030-03-01T08:00').toISOString(),
      endAt: new Date('2030-03-01T10:00').toISOString(),
      durationMin: 45,
      passScore: 6.5,
      reminderLeadMinutes: [1440, 90, 30],
    });

    // Every learner of the organization is told.
    for (const email of ['hocvien.an@lumora.vn', 'hocvien.binh@lumora.vn']) {
      const learner = await sessionIn(email, BACH_KHOA);
      const inbox = await api<Listed<{ title: string; category: string }>>(
        learner,
        'GET',
        '/notifications',
      );
      expect(inbox.body.data).toContainEqual(
        expect.objectContaining({ title: `Lịch thi mới: ${testName}`, category: 'exam' }),
      );
    }

    // Editing: saving is offered only once something changed.
    const save = page.getByRole('button', { name: 'Lưu thay đổi' });
    expect(await save.isDisabled()).toBe(true);
    await page.getByLabel('Giới hạn lượt làm').fill('2');
    await page.getByRole('switch', { name: 'Công khai lịch thi' }).click();
    await save.click();
    await toast(page, 'Đã lưu lịch thi.');
    await page.waitForFunction(
      () =>
        [...document.querySelectorAll('button')].find((b) => b.textContent === 'Lưu thay đổi')
          ?.disabled === true,
    );
    await expectAxeClean(page);

    // One more attempt for Bình, who then is no longer offered.
    await page.getByRole('button', { name: 'Cấp lượt' }).click();
    const dialog = page.getByRole('dialog', { name: 'Cấp thêm lượt thi' });
    await dialog.getByRole('combobox', { name: 'Tìm học viên' }).fill('binh');
    await dialog.getByRole('option', { name: /hocvien\.binh@lumora\.vn/ }).click();
    await expectAxeClean(page);
    await dialog.getByRole('button', { name: 'Cấp 1 lượt thi' }).click();
    await toast(page, 'Đã cấp thêm 1 lượt thi.');
    await page.getByText('Lượt cấp thêm (1)').waitFor();
    await page.getByRole('cell', { name: 'hocvien.binh@lumora.vn' }).waitFor();
    await page.getByRole('button', { name: 'Cấp lượt' }).click();
    await dialog.getByRole('combobox', { name: 'Tìm học viên' }).fill('binh');
    await dialog.getByText('Không tìm thấy học viên.').waitFor();
    await page.keyboard.press('Escape');

    // The hub's tab lists it with its figures.
    await page.getByRole('link', { name: 'Lịch thi', exact: true }).first().click();
    await page.getByRole('tab', { name: 'Thi tập trung', selected: true }).waitFor();
    await page.getByRole('searchbox', { name: 'Tìm lịch thi' }).fill(testName);
    const row = page.getByRole('row').filter({ hasText: testName });
    await row.getByText('45 phút').waitFor();
    await row.getByText('6.5/10').waitFor();
    await row.getByText('01/03/2030 08:00').waitFor();
    await expectAxeClean(page);
    await page.context().close();
  });

  test('a teacher who may only read sees schedules without a way to change them', async () => {
    // Lê Thị Thu may only read in Sao Mai.
    const saoMaiEditor = await sessionIn('pham.nam@lumora.vn', SAO_MAI);
    const tests = await api<Listed<{ id: string; name: string }>>(saoMaiEditor, 'GET', '/tests');
    const saoMaiTest = tests.body.data[0]!;
    const readable = await api<{ data: { id: string } }>(saoMaiEditor, 'POST', '/exam-schedules', {
      testId: saoMaiTest.id,
    });
    expect(readable.status).toBe(201);
    const reader = await sessionIn('le.thu@lumora.vn', SAO_MAI);
    const readerPage = await openAs(browser, reader, '/admin/exam-schedules');
    const readerRow = readerPage.getByRole('row').filter({ hasText: saoMaiTest.name }).first();
    await readerRow.waitFor();
    expect(await readerPage.getByRole('button', { name: 'Tạo lịch thi' }).count()).toBe(0);
    expect(await readerRow.getByRole('button', { name: 'Xoá' }).count()).toBe(0);
    await expectAxeClean(readerPage);
    await readerRow.getByRole('button', { name: 'Xem' }).click();
    await readerPage.getByText('Chưa cấp lượt thêm nào').waitFor();
    for (const name of ['Lưu thay đổi', 'Cấp lượt', 'Xoá lịch thi']) {
      expect(await readerPage.getByRole('button', { name }).count()).toBe(0);
    }
    expect(await readerPage.getByLabel('Giới hạn lượt làm').isDisabled()).toBe(true);
    await expectAxeClean(readerPage);
    await readerPage.context().close();
  });
});
