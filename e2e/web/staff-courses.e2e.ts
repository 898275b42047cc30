// A course built end to end in Chromium against the built page and the stand-in service: an owner
// creates it with a cover, two chapters and three lectures holding an uploaded video, a PDF and a
// quiz, moves a lecture, raises the quiz pass mark after seeing its effect, and publishes; a
// learner granted the course meets the locks those rules give; a teacher opens a lecture for that
// learner with a reason, and the learner's next visit finds it open.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Locator, Page } from 'playwright-core';
import type { ApiSession } from '../support/api';
import { launchChromium } from '../support/chromium';
import {
  BACH_KHOA,
  api,
  courseLectures,
  expectAxeClean,
  openAs as openIn,
  sessionIn,
  toast,
} from './staff-helpers';

const samples = join(
  dirname(fileURLToPath(import.meta.url)),
  '../../web/assets/import-package/media',
);
const COVER = join(samples, 'cau-hoi.png');
const VIDEO = join(samples, 'bai-giang.mp4');
const PDF = join(samples, 'tai-lieu.pdf');

const COURSE = 'Kiểm chứng thiết kế số';
const CHAPTERS = ['Nhập môn kiểm chứng', 'Tài liệu tham khảo'];
const LECTURES = { video: 'Giới thiệu testbench', quiz: 'Kiểm tra nhanh', pdf: 'Đọc thêm' };

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

const openAs = (session: ApiSession, path: string) => openIn(browser, session, path);

async function fillDialog(page: Page, title: string, fields: Record<string, string>) {
  const dialog = page.getByRole('dialog', { name: title });
  await dialog.waitFor();
  for (const [label, value] of Object.entries(fields)) {
    await dialog.getByRole('textbox', { name: label, exact: true }).fill(value);
  }
  return dialog;
}

/** The rendered text of the lecture rows of one chapter, in order. */
function lectureRow(page: Page, title: string): Locator {
  return page.getByRole('listitem').filter({ has: page.getByText(title, { exact: true }) });
}

/** Opens the "Thêm nội dung" menu under a lecture and chooses an entry. */
async function addContent(page: Page, lectureTitle: string, entry: string) {
  const row = lectureRow(page, lectureTitle).last();
  await row.getByRole('button', { name: 'Thêm nội dung' }).click();
  await page.getByRole('menuitem', { name: entry, exact: true }).click();
}

async function itemsOf(session: ApiSession, courseId: string, lectureTitle: string) {
  const lecture = (await courseLectures(session, courseId))
    .flat()
    .find((l) => l.title === lectureTitle)!;
  const items = await api<{ data: { mediaStatus?: string | null }[] }>(
    session,
    'GET',
    `/lectures/${lecture.id}/items`,
  );
  return items.body.data;
}

describe('course authoring', () => {
  test('an owner builds and publishes a course; a learner meets its locks; a teacher opens one', async () => {
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const page = await openAs(owner, '/admin/courses');
    await page.getByRole('heading', { level: 1, name: 'Khoá học' }).waitFor();

    // Create with a cover.
    await page.getByRole('button', { name: 'Tạo khoá học', exact: true }).click();
    const create = await fillDialog(page, 'Tạo khoá học', {
      'Tên khoá học': COURSE,
      'Mô tả': 'Viết testbench và đọc tài liệu kiểm chứng.',
    });
    await create.locator('input[type="file"]').first().setInputFiles(COVER);
    await create.getByRole('img', { name: 'Ảnh bìa khoá học' }).waitFor();
    await expectAxeClean(page);
    await create.getByRole('button', { name: 'Tạo khoá học', exact: true }).click();
    await toast(page, 'Đã tạo khoá học.');
    await page
      .getByRole('row', { name: new RegExp(COURSE) })
      .first()
      .click();
    await page.waitForURL(/\/admin\/courses\/[^/]+$/);
    const courseId = new URL(page.url()).pathname.split('/').pop()!;
    await page.getByRole('heading', { level: 1, name: COURSE }).waitFor();
    await page.getByRole('img', { name: 'Ảnh bìa khoá học' }).waitFor();

    // Two chapters, three lectures.
    await page.getByRole('tab', { name: 'Nội dung' }).click();
    await page.waitForURL(`**/admin/courses/${courseId}/content`);
    for (const name of CHAPTERS) {
      await page.getByRole('button', { name: 'Thêm chương', exact: true }).click();
      const dialog = await fillDialog(page, 'Tạo chương mới', { 'Tên chương': name });
      await dialog.getByRole('button', { name: 'Tạo chương', exact: true }).click();
      await toast(page, 'Đã tạo chương.');
      await dialog.waitFor({ state: 'hidden' });
    }
    const addLecture = async (chapterIndex: number, title: string) => {
      await page
        .getByRole('button', { name: 'Thêm bài giảng', exact: true })
        .nth(chapterIndex)
        .click();
      const dialog = await fillDialog(page, 'Tạo bài giảng', { 'Tên bài giảng': title });
      await dialog.getByRole('button', { name: 'Tạo bài giảng', exact: true }).click();
      await toast(page, `Đã tạo bài giảng "${title}".`);
      await dialog.waitFor({ state: 'hidden' });
    };
    // The quiz lecture is created first and moved below the video lecture afterwards.
    await addLecture(0, LECTURES.quiz);
    await addLecture(0, LECTURES.video);
    await addLecture(1, LECTURES.pdf);
    await expectAxeClean(page);

    // A video uploaded through the library, a PDF and a quiz.
    // The dialog closes by itself once the file is in and, for a video, processed.
    const upload = async (lecture: string, entry: string, file: string) => {
      const chooser = page.waitForEvent('filechooser');
      await addContent(page, lecture, entry);
      await (await chooser).setFiles(file);
      await expect
        .poll(async () => (await itemsOf(owner, courseId, lecture)).map((i) => i.mediaStatus), {
          timeout: 60_000,
        })
        .toEqual(['ready']);
      await page.getByRole('dialog').waitFor({ state: 'hidden', timeout: 30_000 });
    };
    await upload(LECTURES.video, 'Tải video lên', VIDEO);
    await upload(LECTURES.pdf, 'Tải PDF lên', PDF);
    const tests = await api<{ data: { id: string; name: string }[] }>(
      owner,
      'GET',
      '/tests?limit=100',
    );
    const quizName = tests.body.data[0]!.name;
    await addContent(page, LECTURES.quiz, 'Bài kiểm tra');
    const quizDialog = page.getByRole('dialog', { name: 'Thêm bài kiểm tra' });
    await quizDialog
      .getByRole('button', { name: new RegExp(quizName) })
      .first()
      .click();
    await toast(page, 'Đã thêm bài kiểm tra.');
    await quizDialog.waitFor({ state: 'hidden' });

    // Move the video lecture above the quiz lecture by keyboard.
    const grip = page.getByRole('button', {
      name: `Kéo để sắp xếp ${LECTURES.video}`,
      exact: true,
    });
    await grip.focus();
    await grip.press('Space');
    await grip.press('ArrowUp');
    await grip.press('Space');
    await expect
      .poll(async () => (await courseLectures(owner, courseId))[0]!.map((l) => l.title))
      .toEqual([LECTURES.video, LECTURES.quiz]);

    // Quiz pass mark 8: preview, confirmation, save.
    await page.getByRole('tab', { name: 'Mở khoá' }).click();
    await page.waitForURL(`**/admin/courses/${courseId}/unlock`);
    const minScore = page.getByRole('spinbutton', { name: 'Điểm quiz tối thiểu' });
    await minScore.fill('8');
    await expectAxeClean(page);
    await page.getByRole('button', { name: 'Lưu thay đổi' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Lưu quy tắc mở khoá?' });
    await confirm.waitFor();
    // Nobody studies the draft yet, and the confirmation says so.
    expect(await confirm.textContent()).toContain(
      'Với 0 học viên đang học: 0 người bị ảnh hưởng, mở thêm 0 nội dung, khoá 0 nội dung đang mở.',
    );
    await confirm.getByRole('button', { name: 'Lưu thay đổi' }).click();
    await toast(page, 'Đã lưu quy tắc mở khoá.');

    await page.getByRole('tab', { name: 'Nội dung' }).click();
    await page
      .getByRole('button', { name: /^Điều kiện hoàn thành .*: Đạt 8/ })
      .first()
      .waitFor();

    // Publish.
    await page.getByRole('button', { name: 'Xuất bản', exact: true }).click();
    const publish = page.getByRole('alertdialog', { name: 'Xuất bản khoá học?' });
    await publish.getByRole('button', { name: 'Xuất bản', exact: true }).click();
    await toast(page, 'Đã xuất bản khoá học.');
    await page.context().close();

    // A learner of the organization is granted the course and meets the locks.
    const learner = await sessionIn('hocvien.binh@lumora.vn');
    const granted = await api(owner, 'POST', '/enrollments', {
      resourceType: 'course',
      studentId: learner.user.id,
      courseId,
    });
    expect(granted.status).toBe(201);
    const learnerPage = await openAs(learner, `/learn/${courseId}`);
    const lessonRow = (title: string) =>
      learnerPage.getByRole('button', { name: new RegExp(`^Bài \\d+ ${title}`) });
    await lessonRow(LECTURES.video).waitFor();
    expect(await lessonRow(LECTURES.video).isDisabled()).toBe(false);
    expect(await lessonRow(LECTURES.quiz).isDisabled()).toBe(true);
    expect(await lessonRow(LECTURES.pdf).isDisabled()).toBe(true);
    // The quiz lecture waits for the video of the lecture before it; the next chapter waits for
    // the quiz lecture.
    expect(await lessonRow(LECTURES.quiz).textContent()).toMatch(/Xem “.+” đến 80%/);
    expect(await lessonRow(LECTURES.pdf).textContent()).toContain(
      `Hoàn thành “${LECTURES.quiz}” trước`,
    );

    // A teacher opens the quiz lecture for this learner, with a reason.
    const teacher = await sessionIn('vo.lan@lumora.vn', BACH_KHOA);
    const teacherPage = await openAs(teacher, `/admin/courses/${courseId}/students`);
    await teacherPage
      .getByRole('row', { name: /hocvien\.binh@lumora\.vn/ })
      .first()
      .click();
    await teacherPage.waitForURL(`**/admin/courses/${courseId}/students/${learner.user.id}`);
    await teacherPage.getByText('Mở khoá nội dung', { exact: true }).waitFor();
    await expectAxeClean(teacherPage);
    const lockRow = teacherPage
      .getByRole('list', { name: 'Bài giảng và trạng thái mở khoá' })
      .getByRole('listitem', { name: LECTURES.quiz, exact: true });
    await lockRow.getByRole('button', { name: 'Mở khoá bài', exact: true }).click();
    const reason = teacherPage.getByRole('dialog', { name: 'Mở khoá bài?' });
    await reason.getByRole('textbox', { name: 'Lý do' }).fill('Đã kiểm tra trực tiếp trên lớp');
    await reason.getByRole('button', { name: 'Mở khoá bài', exact: true }).click();
    await toast(teacherPage, 'Đã mở khoá bài cho học viên.');
    await lockRow.getByText(/Đang mở · mở thủ công/).waitFor();
    await teacherPage.context().close();

    // The learner's next visit finds the lecture open.
    await learnerPage.reload();
    await lessonRow(LECTURES.quiz).waitFor();
    await expect.poll(() => lessonRow(LECTURES.quiz).isDisabled()).toBe(false);
    expect(await lessonRow(LECTURES.pdf).isDisabled()).toBe(true);
    // The next chapter now waits for the quiz itself, at the pass mark the owner set.
    await expect
      .poll(() => lessonRow(LECTURES.pdf).textContent())
      .toContain(`Đạt 8.0 điểm “${quizName}”`);
    await learnerPage.context().close();
  }, 240_000);
});
