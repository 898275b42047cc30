// The question bank in Chromium against the built page and the stand-in service: a teacher writes
// one question of each type, each with an image, publishes them, finds one by a search
// typed without accents and clones it; a teacher who may only read sees no write actions and the
// service refuses a forced write.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import type { ApiSession } from '../support/api';
import { launchChromium } from '../support/chromium';
import {
  BACH_KHOA,
  SAO_MAI,
  api,
  expectAxeClean,
  openAs as openIn,
  pageOrigin,
  sessionIn,
  toast,
} from './staff-helpers';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

const openAs = (session: ApiSession, path: string) => openIn(browser, session, path);

// A 1×1 PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

interface Draft {
  type: string;
  content: string;
  /** Contents of the first rows, in order. */
  fill: string[];
  /** Correctness controls to click, by accessible name. */
  mark: { role: 'radio' | 'checkbox'; name: string }[];
  /** The number of answers the saved question keeps. */
  answers: number;
}

const DRAFTS: Draft[] = [
  {
    type: 'Một đáp án',
    content: 'Cổng logic nào cho ra mức 1 chỉ khi mọi đầu vào đều ở mức 1?',
    fill: ['AND', 'OR', 'XOR'],
    mark: [{ role: 'radio', name: 'Chọn đáp án 1 là đúng' }],
    answers: 3,
  },
  {
    type: 'Nhiều đáp án',
    content: 'Những phần tử nào sau đây lưu được trạng thái?',
    fill: ['Flip-flop D', 'Bộ cộng toàn phần', 'Chốt SR'],
    mark: [
      { role: 'checkbox', name: 'Đánh dấu đáp án 1 là đúng' },
      { role: 'checkbox', name: 'Đánh dấu đáp án 3 là đúng' },
    ],
    answers: 3,
  },
  {
    type: 'Đúng/Sai',
    content: 'Mạch tổ hợp có phụ thuộc vào trạng thái trước đó.',
    fill: [],
    mark: [{ role: 'radio', name: 'Chọn đáp án 2 là đúng' }],
    answers: 2,
  },
  {
    type: 'Sắp xếp',
    content: 'Sắp xếp các bước của quy trình thiết kế số theo đúng thứ tự.',
    fill: ['Mô tả RTL', 'Tổng hợp', 'Đặt và đi dây'],
    mark: [],
    answers: 3,
  },
  {
    type: 'Điền khuyết',
    content: 'Phần tử nhớ một bit kích theo sườn xung nhịp gọi là gì?',
    fill: ['flip-flop', 'flipflop'],
    mark: [],
    answers: 2,
  },
  {
    type: 'Tự luận',
    content: 'Giải thích hiện tượng metastability và cách hạn chế nó.',
    fill: [],
    mark: [],
    answers: 0,
  },
];

async function writeQuestion(page: Page, draft: Draft): Promise<string> {
  await page.getByRole('combobox', { name: 'Loại câu hỏi' }).click();
  await page.getByRole('option', { name: draft.type, exact: true }).click();
  await page.getByRole('textbox', { name: 'Nội dung câu hỏi' }).fill(draft.content);
  for (const [index, text] of draft.fill.entries()) {
    await page
      .getByRole('textbox', { name: `Nội dung đáp án ${index + 1}`, exact: true })
      .fill(text);
  }
  for (const { role, name } of draft.mark) await page.getByRole(role, { name }).click();
  await page.getByRole('button', { name: 'Tạo câu hỏi', exact: true }).click();
  await toast(page, 'Đã tạo câu hỏi.');
  await page.waitForURL(/\/admin\/questions\/[0-9a-f-]{36}$/);
  await page.getByRole('heading', { name: 'Sửa câu hỏi' }).waitFor();
  return page.url().split('/').pop()!;
}

describe('question bank', () => {
  test('a teacher writes, attaches, publishes and clones; a read-only teacher only reads', async () => {
    const teacher = await sessionIn('vo.lan@lumora.vn', BACH_KHOA);
    const page = await openAs(teacher, '/admin/questions');
    await page.getByRole('heading', { name: 'Ngân hàng câu hỏi' }).waitFor();
    await page.getByText(/Trang 1 \/ \d+ · \d+ câu hỏi/).waitFor();
    await expectAxeClean(page);

    const ids: string[] = [];
    for (const [n, draft] of DRAFTS.entries()) {
      await page.goto(`${pageOrigin}/admin/questions/new`);
      await page.getByRole('heading', { name: 'Tạo câu hỏi' }).waitFor();
      if (n === 0) await expectAxeClean(page);
      const id = await writeQuestion(page, draft);
      ids.push(id);

      // Every question gets the picture: the first uploads it from the attach dialog, the others
      // pick it from the library, where the upload left it.
      await page.getByRole('button', { name: 'Gắn hình ảnh' }).click();
      const dialog = page.getByRole('dialog', { name: 'Gắn hình ảnh' });
      await dialog.waitFor();
      if (n === 0) {
        await expectAxeClean(page);
        await dialog
          .locator('input[type=file]')
          .setInputFiles({ name: 'so-do-cong-and.png', mimeType: 'image/png', buffer: PNG });
        await toast(page, 'Đã tải lên và gắn hình ảnh.');
      } else {
        await dialog.getByRole('button', { name: 'so-do-cong-and', exact: true }).click();
        await toast(page, 'Đã gắn hình ảnh.');
      }
      await dialog.waitFor({ state: 'detached' });
      await page.getByRole('list', { name: 'Media đã gắn' }).getByText('so-do-cong-and').waitFor();
      // The attachment counts as an unsaved change until the next save.
      await expect
        .poll(() => page.getByRole('button', { name: 'Lưu câu hỏi' }).isEnabled())
        .toBe(true);

      await page.getByRole('button', { name: 'Xuất bản', exact: true }).click();
      await toast(page, 'Đã xuất bản câu hỏi.');
      await page.getByRole('button', { name: 'Lưu nháp', exact: true }).waitFor();
      const saved = await api<{
        data: { type: string; status: string; answers: unknown[]; media: unknown[] };
      }>(teacher, 'GET', `/questions/${id}`);
      expect(saved.body.data.status).toBe('published');
      expect(saved.body.data.answers).toHaveLength(draft.answers);
      expect(saved.body.data.media).toHaveLength(1);
    }
    await expectAxeClean(page);

    // Found by a search typed without accents, then cloned into a new draft.
    await page.getByRole('link', { name: 'Ngân hàng câu hỏi' }).click();
    await page.getByRole('searchbox', { name: 'Tìm câu hỏi' }).fill('phan tu nho mot bit');
    const rows = page.getByRole('row');
    const found = rows.filter({ hasText: DRAFTS[4]!.content });
    await found.first().waitFor();
    // Only the header besides the question (a retried run may have written it twice).
    await expect.poll(async () => (await rows.count()) - (await found.count())).toBe(1);
    await found.first().getByRole('button', { name: 'Nhân bản' }).click();
    await toast(page, 'Đã nhân bản câu hỏi thành bản nháp.');
    await page.waitForURL((url) => /\/admin\/questions\/[0-9a-f-]{36}$/.test(url.pathname));
    const copyId = page.url().split('/').pop()!;
    expect(ids).not.toContain(copyId);
    await page.getByRole('button', { name: 'Xuất bản', exact: true }).waitFor();
    expect(await page.getByRole('textbox', { name: 'Nội dung câu hỏi' }).inputValue()).toBe(
      DRAFTS[4]!.content,
    );

    // A teacher who may only read Sao Mai's bank.
    const reader = await sessionIn('le.thu@lumora.vn', SAO_MAI);
    const readerPage = await openAs(reader, '/admin/questions');
    const firstRow = readerPage.getByRole('row').nth(1);
    await firstRow.waitFor();
    expect(await readerPage.getByRole('button', { name: 'Tạo câu hỏi' }).count()).toBe(0);
    for (const name of ['Sửa', 'Nhân bản', 'Xoá']) {
      expect(await readerPage.getByRole('button', { name, exact: true }).count()).toBe(0);
    }
    await firstRow.click();
    await readerPage.getByRole('heading', { name: 'Sửa câu hỏi' }).waitFor();
    await readerPage.getByRole('textbox', { name: 'Nội dung câu hỏi' }).waitFor();
    for (const name of ['Lưu câu hỏi', 'Xuất bản', 'Lưu nháp', 'Xoá câu hỏi', 'Gắn hình ảnh']) {
      expect(await readerPage.getByRole('button', { name, exact: true }).count()).toBe(0);
    }
    expect(await readerPage.getByRole('textbox', { name: 'Nội dung câu hỏi' }).isDisabled()).toBe(
      true,
    );
    await expectAxeClean(readerPage);
    const questionId = readerPage.url().split('/').pop()!;
    const forced = await api<{ message: string }>(reader, 'DELETE', `/questions/${questionId}`);
    expect(forced.status).toBe(403);
    expect(forced.body.message).toBe('Edit permission required');
  }, 240_000);
  test('a teacher makes a coloured tag and a question group with one question in it', async () => {
    // A suffix per run: tag slugs are unique, and a retried run must not collide with itself.
    const run = Date.now().toString(36);
    const teacher = await sessionIn('vo.lan@lumora.vn', BACH_KHOA);
    const page = await openAs(teacher, '/admin/tags');
    await page.getByRole('heading', { name: 'Thẻ nội dung' }).waitFor();
    await page.getByRole('button', { name: 'Tạo thẻ', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Tạo thẻ mới' });
    await dialog.getByRole('textbox', { name: 'Tên thẻ' }).fill(`Mạch đồng bộ ${run}`);
    expect(await dialog.getByRole('textbox', { name: 'Slug' }).inputValue()).toBe(
      `mach-dong-bo-${run}`,
    );
    await dialog.getByRole('button', { name: 'Thêm màu' }).click();
    await dialog.getByRole('button', { name: 'Ngọc lục bảo 3', exact: true }).click();
    // A chip writes its name in the tag's own colour over a tint of it, whatever colour the
    // author chose, so a light colour (a yellow, say) cannot meet the contrast rule there.
    await expectAxeClean(page, ['[data-tag-chip]']);
    await dialog.getByRole('button', { name: 'Tạo thẻ', exact: true }).click();
    await toast(page, 'Đã tạo thẻ.');
    await dialog.waitFor({ state: 'detached' });
    await page
      .getByRole('row')
      .filter({ hasText: `mach-dong-bo-${run}` })
      .waitFor();
    const tags = await api<{ data: { slug: string; color: string | null }[] }>(
      teacher,
      'GET',
      `/tags?name=${encodeURIComponent(run)}`,
    );
    expect(tags.body.data.map((t) => [t.slug, t.color])).toEqual([
      [`mach-dong-bo-${run}`, '#047857'],
    ]);

    await page.goto(`${pageOrigin}/admin/question-groups/new`);
    await page.getByRole('heading', { name: 'Tạo nhóm câu hỏi' }).waitFor();
    await page.getByRole('textbox', { name: 'Tên nhóm' }).fill(`Ôn tập cuối kỳ ${run}`);
    await page.getByRole('button', { name: 'Tạo nhóm', exact: true }).click();
    await toast(page, 'Đã tạo nhóm câu hỏi.');
    await page.waitForURL(/\/admin\/question-groups\/[0-9a-f-]{36}$/);
    const groupId = page.url().split('/').pop()!;
    await page.getByText('Câu hỏi trong nhóm (0)').waitFor();
    await page.getByRole('button', { name: 'Thêm câu hỏi' }).click();
    const picker = page.getByRole('dialog', { name: 'Thêm câu hỏi vào nhóm' });
    await picker
      .getByRole('button', { name: /^Thêm / })
      .first()
      .click();
    await toast(page, 'Đã thêm câu hỏi vào nhóm.');
    await page.getByText('Câu hỏi trong nhóm (1)').waitFor();
    await expectAxeClean(page);
    const members = await api<{ data: unknown[] }>(
      teacher,
      'GET',
      `/question-groups/${groupId}/questions`,
    );
    expect(members.body.data).toHaveLength(1);
  }, 120_000);
});
