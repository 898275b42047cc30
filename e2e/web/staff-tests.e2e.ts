// Staff build tests in Chromium against the built page and the stand-in service: a teacher
// assembles a test from seeded bank questions, orders it and leaves quickly without losing the
// order; a teacher who may only read sees no write actions and the service refuses a write.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Locator, Page } from 'playwright-core';
import type { ApiSession } from '../support/api';
import { launchChromium } from '../support/chromium';
import {
  SAO_MAI,
  api,
  expectAxeClean,
  openAs as openIn,
  pageOrigin,
  sessionIn,
  toast,
} from './staff-helpers';

const question = (n: number) => `9e571000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const TEXTS = {
  wire: 'Trong Verilog, kiểu dữ liệu nào dùng để nối dây giữa các khối và được gán bằng assign?',
  sequential: 'Những khối nào sau đây là mạch tuần tự?',
  nonBlocking: 'Phép gán không chặn (<=) nên dùng trong khối always mô tả mạch tuần tự.',
  moore: 'Trình bày sự khác nhau giữa máy trạng thái Moore và Mealy, kèm một ví dụ ứng dụng.',
};

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

const openAs = (session: ApiSession, path: string) => openIn(browser, session, path);

/** The texts of the rows of a reorderable list, in the order shown. */
async function rowTexts(list: Locator): Promise<string[]> {
  return list
    .locator('> li')
    .evaluateAll((items) => items.map((li) => li.querySelector('p')?.textContent?.trim() ?? ''));
}

async function pick(page: Page, texts: string[], addLabel: string) {
  const dialog = page.getByRole('dialog', { name: 'Thêm câu hỏi' });
  await dialog.waitFor();
  for (const text of texts) await dialog.getByRole('checkbox', { name: text }).click();
  await dialog.getByRole('button', { name: addLabel, exact: true }).click();
  await dialog.waitFor({ state: 'hidden' });
}

/** Lifts a row by its keyboard grip, moves it down `steps` places and drops it. */
async function moveDown(list: Locator, rowName: string, steps: number) {
  const grip = list.getByRole('button', { name: `Di chuyển ${rowName}`, exact: true });
  await grip.focus();
  await grip.press('Space');
  for (let i = 0; i < steps; i++) await grip.press('ArrowDown');
  await grip.press('Space');
}

let attempts = 0;

describe('test editor', () => {
  test('a teacher builds a test, orders it, leaves within five seconds and finds the order kept', async () => {
    // A retried run finds the earlier run's test in the list: each run names its own.
    attempts += 1;
    const title =
      attempts === 1 ? 'Kiểm tra Verilog cơ bản' : `Kiểm tra Verilog cơ bản ${attempts}`;
    const teacher = await sessionIn('vo.lan@lumora.vn');
    const page = await openAs(teacher, '/admin/tests');
    await page.getByRole('button', { name: 'Tạo đề thi' }).click();
    await page.waitForURL(/\/admin\/tests\/[0-9a-f-]{36}$/);
    const testId = page.url().split('/').at(-1)!;
    await page.getByRole('heading', { level: 1, name: 'Đề thi mới' }).waitFor();

    // Details save themselves and the title follows the typing.
    const name = page.getByLabel('Tên đề thi');
    await name.fill(title);
    await page.getByRole('heading', { level: 1, name: title }).waitFor();
    await page.getByText('Đã lưu', { exact: true }).waitFor();
    await expectAxeClean(page);

    // A fixed list of three, reordered by keyboard, then the screen is left at once.
    await page.getByRole('button', { name: 'Thêm câu hỏi đầu tiên' }).click();
    await expectAxeClean(page);
    await pick(page, [TEXTS.wire, TEXTS.sequential, TEXTS.nonBlocking], 'Thêm 3 câu hỏi');
    await toast(page, 'Đã thêm 3 câu hỏi vào đề thi.');
    const fixed = page.getByRole('list', { name: 'Câu hỏi cố định' });
    await page.getByText('Câu hỏi (3)', { exact: true }).waitFor();
    await moveDown(fixed, 'Câu 1', 2);
    expect(await rowTexts(fixed)).toEqual([TEXTS.sequential, TEXTS.nonBlocking, TEXTS.wire]);
    await page.getByRole('main').getByRole('link', { name: 'Bài kiểm tra' }).click();
    await page.waitForURL(`${pageOrigin}/admin/tests`);

    await expect
      .poll(async () => {
        const refs = await api<{ data: { questionId: string }[] }>(
          teacher,
          'GET',
          `/tests/${testId}/questions`,
        );
        return refs.body.data.map((r) => r.questionId);
      })
      .toEqual([question(2), question(3), question(1)]);
    await page.getByRole('row', { name: title }).click();
    await page.waitForURL(`${pageOrigin}/admin/tests/${testId}`);
    await expect
      .poll(() => rowTexts(page.getByRole('list', { name: 'Câu hỏi cố định' })))
      .toEqual([TEXTS.sequential, TEXTS.nonBlocking, TEXTS.wire]);

    // Parts need an empty fixed list first.
    await page.getByRole('button', { name: 'Thêm tuỳ chọn' }).click();
    await page.getByRole('menuitem', { name: 'Gỡ tất cả' }).click();
    const removeAll = page.getByRole('alertdialog', { name: 'Gỡ toàn bộ câu hỏi cố định?' });
    await removeAll.getByRole('button', { name: 'Gỡ tất cả' }).click();
    await toast(page, 'Đã gỡ toàn bộ câu hỏi cố định.');
    for (const partName of ['Trắc nghiệm', 'Tự luận']) {
      await page.getByRole('button', { name: 'Thêm tuỳ chọn' }).click();
      await page.getByRole('menuitem', { name: /^Thêm phần/ }).click();
      const dialog = page.getByRole('dialog', { name: 'Thêm phần' });
      await dialog.getByLabel('Tên phần').fill(partName);
      await dialog.getByRole('button', { name: 'Thêm phần' }).click();
      await dialog.waitFor({ state: 'hidden' });
    }
    const parts = page.getByRole('list', { name: 'Các phần của đề thi' });
    const part = (partName: string) =>
      parts.locator('> li').filter({ has: page.getByRole('heading', { name: partName }) });
    await part('Tự luận').waitFor();

    await part('Tự luận').getByRole('button', { name: 'Thêm câu hỏi' }).click();
    await pick(page, [TEXTS.moore], 'Thêm câu hỏi');
    await toast(page, 'Đã thêm 1 câu hỏi vào phần.');
    await part('Trắc nghiệm').getByRole('button', { name: 'Thêm câu hỏi' }).click();
    await pick(page, [TEXTS.wire, TEXTS.sequential], 'Thêm 2 câu hỏi');
    await page.getByText('Câu hỏi (3)', { exact: true }).waitFor();
    await expectAxeClean(page);

    // A part's order is sent at once; the last part moves up.
    await moveDown(
      part('Trắc nghiệm').getByRole('list', { name: 'Câu hỏi của Trắc nghiệm' }),
      'Câu 1',
      1,
    );
    await part('Tự luận').getByRole('button', { name: 'Lên' }).click();
    await expect
      .poll(async () => {
        const reply = await api<{ data: { name: string; questions: { questionId: string }[] }[] }>(
          teacher,
          'GET',
          `/tests/${testId}/parts`,
        );
        return reply.body.data.map((p) => [p.name, p.questions.map((r) => r.questionId)]);
      })
      .toEqual([
        ['Tự luận', [question(6)]],
        ['Trắc nghiệm', [question(2), question(1)]],
      ]);
    await page.getByRole('main').getByRole('link', { name: 'Bài kiểm tra' }).click();
    await page.getByRole('row', { name: title }).click();
    await expect
      .poll(() => parts.locator('> li h3').allTextContents())
      .toEqual(['Tự luận', 'Trắc nghiệm']);
    expect(
      await rowTexts(part('Trắc nghiệm').getByRole('list', { name: 'Câu hỏi của Trắc nghiệm' })),
    ).toEqual([TEXTS.sequential, TEXTS.wire]);
    await page.context().close();
  });

  test('a teacher who may only read sees no write actions, and the service refuses a forced write', async () => {
    const viewer = await sessionIn('le.thu@lumora.vn', SAO_MAI);
    const page = await openAs(viewer, '/admin/tests');
    const row = page.getByRole('row', { name: 'Kiểm tra đầu vào kỹ sư thiết kế' });
    await row.waitFor();
    expect(await page.getByRole('button', { name: 'Tạo đề thi' }).count()).toBe(0);
    expect(await row.getByRole('button', { name: 'Xoá' }).count()).toBe(0);
    await expectAxeClean(page);

    await row.getByRole('button', { name: 'Cấu hình' }).click();
    await page
      .getByRole('heading', { level: 1, name: 'Kiểm tra đầu vào kỹ sư thiết kế' })
      .waitFor();
    await page.getByText('Chưa có câu hỏi nào', { exact: true }).waitFor();
    for (const action of ['Xuất bản', 'Xoá', 'Thêm tuỳ chọn', 'Thêm câu hỏi', 'Tạo câu hỏi']) {
      expect(await page.getByRole('button', { name: action, exact: true }).count(), action).toBe(0);
    }
    expect(await page.getByLabel('Tên đề thi').getAttribute('readonly')).not.toBeNull();
    await expectAxeClean(page);

    const testId = page.url().split('/').at(-1)!;
    const forced = await api<{ message: string }>(viewer, 'PATCH', `/tests/${testId}`, {
      name: 'Đổi tên trái phép',
    });
    expect(forced.status).toBe(403);
    expect(forced.body.message).toBe('Edit permission required');
    await page.context().close();
  });
});
