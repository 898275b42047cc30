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

  test('a teacher sets a lecture gate and a quiz rule from their chips in the content tab', async () => {
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const chapters = await api<{ data: { id: string }[] }>(
      owner,
      'GET',
      `/courses/${verilog}/chapters`,
    );
    const lectures = await api<{ data: { id: string; title: string }[] }>(
      owner,
      'GET',
      `/chapters/${chapters.body.data[0]!.id}/lectures`,
    );
    const first = lectures.body.data[0]!;

    const page = await openAs(browser, owner, `/admin/courses/${verilog}/content`);
    const bar = page.getByRole('region', { name: 'Quy tắc mở khoá' });
    const countBefore = Number((await bar.getByText(/tuỳ chỉnh$/).textContent())?.split(' ')[0]);

    await page
      .getByRole('button', { name: `Điều kiện mở bài sau ${first.title}: Bài sau: hoàn thành bài` })
      .click();
    const dialog = page.getByRole('dialog', { name: 'Điều kiện mở bài sau' });
    await dialog.getByText('Hiện tại: Mặc định: hoàn thành bài').waitFor();
    await dialog.getByRole('combobox', { name: 'Khi nào mở bài tiếp theo?' }).click();
    await page.getByRole('option', { name: 'Không khoá bài sau' }).click();
    await expectAxeClean(page);
    await dialog.getByRole('button', { name: 'Lưu', exact: true }).click();
    await toast(page, 'Đã lưu điều kiện mở bài sau.');
    const opened = page.getByRole('button', {
      name: `Điều kiện mở bài sau ${first.title}: Bài sau luôn mở`,
    });
    await opened.waitFor();
    expect(await opened.getAttribute('data-customised')).toBe('true');
    await bar.getByText(`${countBefore + 1} tuỳ chỉnh`).waitFor();
    const gate = await api<{ data: { lecture: { gate: unknown } } }>(
      owner,
      'GET',
      `/lectures/${first.id}/unlock-rules`,
    );
    expect(gate.body.data.lecture.gate).toEqual({
      gateOff: true,
      requireCompletion: null,
      itemProgression: null,
      onAttemptsExhausted: null,
    });

    // The course's final quiz: its own minimum with one decimal, and it becomes the unlocking quiz.
    await page
      .getByRole('button', { name: /^Điều kiện hoàn thành Bài kiểm tra cuối khoá: / })
      .click();
    const item = page.getByRole('dialog', { name: 'Điều kiện hoàn thành' });
    const score = item.getByRole('textbox', { name: 'Điểm tối thiểu để đạt (/10)' });
    await score.fill('7.25');
    await item.getByText('Nhập điểm từ 0 đến 10').waitFor();
    await score.fill('7.5');
    await item.getByRole('switch', { name: 'Quiz mở khoá' }).click();
    await expectAxeClean(page);
    await item.getByRole('button', { name: 'Lưu', exact: true }).click();
    await toast(page, 'Đã lưu điều kiện hoàn thành.');
    await page
      .getByRole('button', {
        name: 'Điều kiện hoàn thành Bài kiểm tra cuối khoá: Đạt 7.5 · mở khoá',
      })
      .waitFor();
    await bar.getByText(`${countBefore + 2} tuỳ chỉnh`).waitFor();
    await page.context().close();
  });
});
