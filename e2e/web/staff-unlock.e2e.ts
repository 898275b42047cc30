// A course owner edits the course-wide unlock rules in Chromium against the stand-in: the
// confirmation announces exactly what the service measures for the edited values, and only
// confirming stores them.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../support/chromium';
import { BACH_KHOA, api, expectAxeClean, openAs, sessionIn, toast } from './staff-helpers';

const verilog = 'c0a5e000-0000-4000-8000-000000000001';

interface Settings {
  quizMinScore: number;
  [key: string]: unknown;
}
interface Impact {
  studentsChecked: number;
  studentsAffected: number;
  newlyOpened: number;
  newlyLocked: number;
}

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

describe('unlock rules tab', () => {
  test('an owner raises the quiz minimum, sees its effect on learners and saves it', async () => {
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const before = await api<{ data: { settings: Settings } }>(
      owner,
      'GET',
      `/courses/${verilog}/unlock-settings`,
    );
    expect(before.status).toBe(200);
    const edited = { ...before.body.data.settings, quizMinScore: 8 };
    const expected = await api<{ data: Impact }>(
      owner,
      'POST',
      `/courses/${verilog}/unlock-settings/preview`,
      edited,
    );
    expect(expected.status).toBe(200);
    const impact = expected.body.data;

    const page = await openAs(browser, owner, `/admin/courses/${verilog}/unlock`);
    await page.getByText('Đang dùng quy tắc hiện tại.').waitFor();
    await expectAxeClean(page);

    await page.getByRole('spinbutton', { name: 'Điểm quiz tối thiểu' }).fill('8');
    await page
      .getByText('Có thay đổi chưa lưu. Bạn sẽ thấy ảnh hưởng tới học viên trước khi lưu.')
      .waitFor();
    await page.getByRole('button', { name: 'Lưu thay đổi' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Lưu quy tắc mở khoá?' });
    await confirm.waitFor();
    expect(await confirm.textContent()).toContain(
      `Với ${impact.studentsChecked} học viên đang học: ${impact.studentsAffected} người bị ảnh hưởng, mở thêm ${impact.newlyOpened} nội dung, khoá ${impact.newlyLocked} nội dung đang mở. Nội dung học viên đã bắt đầu vẫn mở.`,
    );
    await expectAxeClean(page);
    // Previewing stored nothing.
    const unchanged = await api<{ data: { settings: Settings } }>(
      owner,
      'GET',
      `/courses/${verilog}/unlock-settings`,
    );
    expect(unchanged.body.data.settings).toEqual(before.body.data.settings);

    await confirm.getByRole('button', { name: 'Lưu thay đổi' }).click();
    await toast(page, 'Đã lưu quy tắc mở khoá.');
    await confirm.waitFor({ state: 'hidden' });
    await page.getByText('Đang dùng quy tắc hiện tại.').waitFor();
    const after = await api<{ data: { settings: Settings } }>(
      owner,
      'GET',
      `/courses/${verilog}/unlock-settings`,
    );
    expect(after.body.data.settings).toEqual(edited);
    await page.context().close();
  });
});
