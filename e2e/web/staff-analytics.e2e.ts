// Statistics and the report builder in Chromium against the stand-in: an owner reads the
// statistics over several ranges, builds a report, saves it, runs it again and exports it as CSV;
// a course name that a spreadsheet would take for a formula arrives as text.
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

const FORMULA_COURSE = '=HYPERLINK("http://x";"Mở")';

describe('statistics and reports', () => {
  test('an owner switches ranges, builds and saves a report, and exports it as CSV', async () => {
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    // A course whose name looks like a formula, with one lecture a learner has just watched.
    const course = await api<{ data: { id: string } }>(owner, 'POST', '/courses', {
      name: FORMULA_COURSE,
    });
    const courseId = course.body.data.id;
    await api(owner, 'POST', '/chapters', { courseId, name: 'Chương 1' });
    const chapters = await api<{ data: { id: string }[] }>(
      owner,
      'GET',
      `/courses/${courseId}/chapters`,
    );
    const lecture = await api<{ data: { id: string } }>(owner, 'POST', '/lectures', {
      chapterId: chapters.body.data[0]!.id,
      title: 'Bài 1',
    });
    const learner = await sessionIn('hocvien.an@lumora.vn', BACH_KHOA);
    const watched = await api(learner, 'POST', '/analytics/content-events', {
      eventType: 'video_view',
      sessionId: `e2e-${Date.now()}`,
      mediaId: 'video-e2e',
      lectureId: lecture.body.data.id,
    });
    expect(watched.status).toBe(201);

    const page = await openAs(browser, owner, '/admin/analytics');
    await page.getByRole('heading', { level: 1, name: 'Thống kê' }).waitFor();
    const series = page.getByRole('region', { name: 'Lượt xem theo thời gian' });
    await series.getByText(/lượt trong khoảng đã chọn\./).waitFor();
    await page
      .getByRole('region', { name: 'Quiz trong bài học' })
      .getByText(/lượt làm ·/)
      .waitFor();
    await page
      .getByRole('region', { name: 'Bài thi tập trung' })
      .getByText(/lượt làm ·/)
      .waitFor();
    await page.getByText('Học viên', { exact: true }).waitFor();
    // Thirty daily buckets, one bar each.
    const bars = series.getByRole('list', { name: 'Biểu đồ theo thời gian' }).getByRole('listitem');
    expect(await bars.count()).toBeGreaterThanOrEqual(30);
    await expectAxeClean(page);

    await page.getByRole('combobox', { name: 'Khoảng thời gian' }).click();
    await page.getByRole('option', { name: '12 tháng' }).click();
    await series.getByText(/lượt trong khoảng đã chọn\./).waitFor();
    expect(await bars.count()).toBeLessThanOrEqual(13);

    await page.getByRole('combobox', { name: 'Khoảng thời gian' }).click();
    await page.getByRole('option', { name: 'Tùy chọn' }).click();
    await page.getByLabel('Từ ngày').waitFor();
    await page.getByLabel('Đến ngày').waitFor();
    await series.getByText(/lượt trong khoảng đã chọn\./).waitFor();
    await expectAxeClean(page);

    await page.goto(page.url().replace('/admin/analytics', '/admin/reports'));
    await page.getByRole('heading', { level: 1, name: 'Báo cáo tự tạo' }).waitFor();
    await page.getByRole('checkbox', { name: 'Ngày' }).click();
    await page.getByRole('checkbox', { name: 'Khoá học' }).click();
    await page.getByRole('button', { name: 'Chạy báo cáo' }).click();
    const table = page.getByRole('table').first();
    await table.getByRole('cell', { name: FORMULA_COURSE }).waitFor();
    const headers = await table.getByRole('columnheader').allTextContents();
    expect(headers).toEqual(['Khoá học', 'Lượt xem']);
    await expectAxeClean(page);

    await page.getByRole('button', { name: 'Lưu cấu hình' }).click();
    const dialog = page.getByRole('dialog', { name: 'Lưu cấu hình báo cáo' });
    await dialog.getByRole('textbox', { name: /Tên báo cáo/ }).fill('Lượt xem theo khoá/tháng');
    await expectAxeClean(page);
    await dialog.getByRole('button', { name: 'Lưu cấu hình' }).click();
    await toast(page, 'Đã lưu cấu hình báo cáo.');
    const saved = page.getByRole('row').filter({ hasText: 'Lượt xem theo khoá/tháng' });
    await saved.waitFor();

    await saved.getByRole('button', { name: /^Chạy / }).click();
    await table.getByRole('cell', { name: FORMULA_COURSE }).waitFor();

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      saved.getByRole('button', { name: /^CSV / }).click(),
    ]);
    // The slash of the name never becomes a folder.
    expect(download.suggestedFilename()).toBe('Lượt xem theo khoá tháng.csv');
    const text = await readFile((await download.path())!, 'utf8');
    expect(text.startsWith('\uFEFFcourse_id,course_name,views\r\n')).toBe(true);
    expect(text).toContain(`${courseId},"'=HYPERLINK(""http://x"";""Mở"")",1\r\n`);
    await page.context().close();
  });
});
