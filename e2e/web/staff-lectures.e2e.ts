// The lecture page in Chromium against the built page and the stand-in service: a teacher fills
// a lecture with a PDF, a quiz found by a search typed without diacritics and a video whose
// processing fails once and is run again; the rows are dragged into a new order that is saved a
// few seconds after the drop; unsaved details hold the page until the teacher agrees to leave.
// In the course content tab, a PDF chosen from the add menu is attached and a handle reorder is
// saved at once.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import type { ApiSession } from '../support/api';
import { launchChromium } from '../support/chromium';
import { api, dev, expectAxeClean, openAs, sessionIn, toast } from './staff-helpers';

let browser: Browser;
let folder: string;
beforeAll(async () => {
  browser = await launchChromium();
  folder = await mkdtemp(join(tmpdir(), 'lumora-lectures-e2e-'));
});
afterAll(async () => {
  await browser?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

interface Item {
  id: number;
  itemType: string;
  title: string | null;
  mediaTitle: string | null;
  quizTitle: string | null;
}

async function created<T>(session: ApiSession, path: string, body: unknown): Promise<T> {
  const answer = await api<{ data: T }>(session, 'POST', path, body);
  expect(answer.status).toBe(201);
  return answer.body.data;
}

/** A draft course with one chapter and one empty lecture, and a test to attach. */
async function lectureToFill(teacher: ApiSession, stamp: number) {
  const course = await created<{ id: string }>(teacher, '/courses', {
    name: `Mạch số ${stamp}`,
  });
  const chapter = await created<{ id: string }>(teacher, '/chapters', {
    courseId: course.id,
    name: 'Chương 1: Cổng logic',
  });
  const lecture = await created<{ id: string }>(teacher, '/lectures', {
    chapterId: chapter.id,
    title: 'Bài 1: Cổng AND',
  });
  await created(teacher, '/tests', { name: `Kiểm tra giữa kỳ ${stamp}`, type: 'quiz' });
  return { courseId: course.id, lectureId: lecture.id };
}

const itemsOf = async (teacher: ApiSession, lectureId: string) =>
  (await api<{ data: Item[] }>(teacher, 'GET', `/lectures/${lectureId}/items`)).body.data;

async function addFrom(page: Page, entry: string) {
  await page.getByRole('button', { name: 'Thêm nội dung' }).click();
  await page.getByRole('menuitem', { name: entry, exact: true }).click();
}

/** Drags a row by its position number (not a button) to where another row sits. */
async function dragRow(page: Page, from: string, to: string) {
  const list = page.getByRole('list', { name: 'Nội dung bài giảng' });
  const source = list.getByRole('listitem').filter({ hasText: from });
  const target = list.getByRole('listitem').filter({ hasText: to });
  const a = (await source.boundingBox())!;
  const b = (await target.boundingBox())!;
  await page.mouse.move(a.x + 50, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(a.x + 50, b.y + b.height / 2 - 4, { steps: 12 });
  await page.mouse.up();
}

describe('lecture page', () => {
  test('a teacher fills a lecture, reorders it and is held before losing typed details', async () => {
    const stamp = Date.now();
    expect((await dev('POST', '/media/capabilities', { videoUpload: 'multipart' })).status).toBe(
      200,
    );
    const teacher = await sessionIn('vo.lan@lumora.vn');
    const { courseId, lectureId } = await lectureToFill(teacher, stamp);

    const pdfPath = join(folder, `slide-${stamp}.pdf`);
    await writeFile(pdfPath, '%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n');
    const videoName = `cong-and-${stamp}.mp4`;
    const videoPath = join(folder, videoName);
    await writeFile(videoPath, Buffer.alloc(64 * 1024, 7));

    const page = await openAs(browser, teacher, `/admin/lectures/${lectureId}`);
    await page.getByRole('heading', { level: 1, name: 'Bài 1: Cổng AND' }).waitFor();
    await page.getByRole('link', { name: 'Chương: Chương 1: Cổng logic' }).waitFor();
    await page.getByText('Chưa có nội dung').waitFor();
    await expectAxeClean(page);

    // A PDF uploaded from the dialog is attached and the dialog closes by itself.
    await addFrom(page, 'Slide PDF');
    const pdfDialog = page.getByRole('dialog', { name: 'Thêm slide PDF' });
    await pdfDialog.waitFor();
    await expectAxeClean(page);
    await pdfDialog.locator('input[type=file]').setInputFiles(pdfPath);
    await pdfDialog.waitFor({ state: 'hidden' });
    await page.getByText('Nội dung (1)').waitFor();

    // A quiz found by a search typed without diacritics.
    await addFrom(page, 'Bài kiểm tra');
    const quizDialog = page.getByRole('dialog', { name: 'Thêm bài kiểm tra' });
    await quizDialog
      .getByRole('searchbox', { name: 'Tìm đề kiểm tra' })
      .fill(`kiem tra giua ky ${stamp}`);
    const quiz = quizDialog.getByRole('button', { name: `Kiểm tra giữa kỳ ${stamp}` });
    await quiz.waitFor();
    // Applied once typing pauses: only the test of this run is left.
    await expect
      .poll(() => quizDialog.getByRole('list', { name: 'Đề kiểm tra' }).getByRole('button').count())
      .toBe(1);
    await expectAxeClean(page);
    await quiz.click();
    await toast(page, 'Đã thêm bài kiểm tra.');
    await page.getByText('Nội dung (2)').waitFor();

    // A video: uploaded, watched while processing, failed once with a detail, run again.
    await addFrom(page, 'Video');
    const videoDialog = page.getByRole('dialog', { name: 'Thêm video' });
    await videoDialog.locator('input[type=file]').setInputFiles(videoPath);
    await videoDialog.getByRole('progressbar', { name: 'Tiến độ xử lý video' }).waitFor();
    await videoDialog.getByText(/^Đang .*… \(xếp hàng vị trí #1, ước tính ~30s\)$/).waitFor();
    await videoDialog.getByRole('button', { name: 'Đóng (vẫn xử lý nền)' }).waitFor();
    await expectAxeClean(page);
    const [video] = (await dev<{ id: string }[]>('GET', `/media/by-name?fileName=${videoName}`))
      .body.data;
    await dev('POST', `/media/${video!.id}/advance`, { to: 'failed' });
    await videoDialog.getByText(/^Xử lý video thất bại/).waitFor();
    await expectAxeClean(page);
    await videoDialog.getByRole('button', { name: 'Chạy lại xử lý' }).click();
    await videoDialog.getByRole('progressbar', { name: 'Tiến độ xử lý video' }).waitFor();
    await dev('POST', `/media/${video!.id}/advance`, { to: 'ready' });
    await videoDialog.waitFor({ state: 'hidden' });
    await page.getByText('Nội dung (3)').waitFor();

    const before = await itemsOf(teacher, lectureId);
    expect(before.map((i) => i.itemType)).toEqual(['document', 'quiz', 'video']);

    // Whole-row drag: the video goes first at once on screen, and is saved a few seconds later.
    await dragRow(page, videoName.replace(/\.mp4$/, ''), `slide-${stamp}`);
    const rows = page.getByRole('list', { name: 'Nội dung bài giảng' }).getByRole('listitem');
    await expect.poll(async () => (await rows.first().textContent()) ?? '').toContain('cong-and');
    expect((await itemsOf(teacher, lectureId)).map((i) => i.itemType)).toEqual([
      'document',
      'quiz',
      'video',
    ]);
    await expect
      .poll(async () => (await itemsOf(teacher, lectureId)).map((i) => i.itemType), {
        timeout: 9000,
        interval: 500,
      })
      .toEqual(['video', 'document', 'quiz']);

    // Typed details hold the page; once agreed, the page leaves for the course content.
    await page.getByRole('textbox', { name: 'Tên bài giảng' }).fill('Bài 1: Cổng AND và OR');
    await page.getByRole('link', { name: 'Chương: Chương 1: Cổng logic' }).click();
    const ask = page.getByRole('alertdialog', { name: 'Rời khỏi trang?' });
    await ask.waitFor();
    await expectAxeClean(page);
    await ask.getByRole('button', { name: 'Rời khỏi' }).click();
    await page.waitForURL(`**/admin/courses/${courseId}/content`);
    await page.context().close();
  });

  test('in the course content tab a teacher uploads a PDF from the add menu and reorders at once', async () => {
    const stamp = Date.now();
    const teacher = await sessionIn('vo.lan@lumora.vn');
    const { courseId, lectureId } = await lectureToFill(teacher, stamp);
    await created(teacher, `/lectures/${lectureId}/items`, {
      itemType: 'quiz',
      quizId: (
        await api<{ data: { id: string; name: string }[] }>(teacher, 'GET', '/tests?limit=100')
      ).body.data.find((test) => test.name === `Kiểm tra giữa kỳ ${stamp}`)!.id,
    });
    const pdfPath = join(folder, `tom-tat-${stamp}.pdf`);
    await writeFile(pdfPath, '%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n');

    const page = await openAs(browser, teacher, `/admin/courses/${courseId}/content`);
    // Lectures start unfolded, showing their items.
    await page.getByRole('button', { name: 'Thu gọn Bài 1: Cổng AND' }).waitFor();
    const items = page.getByRole('list', { name: 'Nội dung của Bài 1: Cổng AND' });
    await items.getByText(`Kiểm tra giữa kỳ ${stamp}`).waitFor();

    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Thêm nội dung' }).click();
    await page.getByRole('menuitem', { name: 'Tải PDF lên' }).click();
    await (await chooser).setFiles(pdfPath);
    await items.getByText(`tom-tat-${stamp}`).waitFor();
    await page.getByRole('dialog', { name: 'Thêm slide PDF' }).waitFor({ state: 'hidden' });
    await expectAxeClean(page);

    // Handles save at once: the PDF moves above the quiz.
    await items.getByRole('button', { name: `Kéo để sắp xếp tom-tat-${stamp}` }).focus();
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Space');
    await expect
      .poll(async () => (await itemsOf(teacher, lectureId)).map((i) => i.itemType))
      .toEqual(['document', 'quiz']);
    await page.context().close();
  });
});
