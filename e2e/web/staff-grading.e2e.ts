// Grading and the requests queue in Chromium against the stand-in: a learner hands in the essay
// exam, the owner follows the schedule's results into the attempt and grades both essays until the
// score shows; then a learner's request for one more attempt is approved by the owner while a
// teacher, looking at the same queue, learns that someone else already decided it.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../support/chromium';
import { BACH_KHOA, api, expectAxeClean, openAs, sessionIn, toast } from './staff-helpers';

const scheduleId = (n: number) => `5c4ed000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const ESSAY_EXAM = scheduleId(106);
const CHAPTER_TEST = scheduleId(107);

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

describe('grading and the requests queue', () => {
  test('an owner grades a handed-in essay exam, then requests are decided once', async () => {
    const learner = await sessionIn('hocvien.an@lumora.vn', BACH_KHOA);
    const started = await api<{
      data: { attempt: { id: string }; questions: { questionId: string; type: string }[] };
    }>(learner, 'POST', `/exam-schedules/${ESSAY_EXAM}/attempts/start`);
    expect(started.status).toBe(201);
    const attemptId = started.body.data.attempt.id;
    for (const q of started.body.data.questions) {
      const body =
        q.type === 'essay'
          ? {
              questionId: q.questionId,
              selectedKeys: [],
              answerText: 'Moore: đầu ra chỉ theo trạng thái.',
            }
          : { questionId: q.questionId, selectedKeys: ['B'] };
      expect((await api(learner, 'PUT', `/exam-attempts/${attemptId}/answers`, body)).status).toBe(
        200,
      );
    }
    expect((await api(learner, 'POST', `/exam-attempts/${attemptId}/submit`)).status).toBe(200);

    // Results of the schedule: the handed-in attempt waits for its grades.
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const page = await openAs(browser, owner, `/admin/exam-schedules/${ESSAY_EXAM}/results`);
    await page
      .getByRole('heading', { level: 1, name: 'Kết quả · Tự luận: máy trạng thái' })
      .waitFor();
    const row = page.getByRole('row', { name: /Nguyễn Văn An/ });
    await row.getByText('Đã nộp').waitFor();
    await expectAxeClean(page);

    // The attempt: two essays to grade, the choice question is already right.
    await row.click();
    await page.getByRole('heading', { level: 1, name: 'Nguyễn Văn An' }).waitFor();
    await page.getByText('Phân tích theo kỹ năng').waitFor();
    const boxes = page.getByRole('spinbutton', { name: 'Điểm câu hỏi' });
    await boxes.first().waitFor();
    expect(await boxes.count()).toBe(2);
    await expectAxeClean(page);

    const save = page.getByRole('button', { name: 'Lưu điểm' });
    await boxes.first().fill('10.5');
    expect(await save.first().isDisabled()).toBe(true);
    await boxes.first().fill('7.5');
    await save.first().click();
    await toast(page, 'Đã chấm điểm câu hỏi.');
    await page.waitForFunction(
      () => document.querySelectorAll('input[aria-label="Điểm câu hỏi"]').length === 1,
    );
    await boxes.first().fill('5');
    await boxes.first().press('Enter');
    await page.getByTestId('fact-Điểm').getByText('7.5/10').waitFor();
    expect(await boxes.count()).toBe(0);
    await page.getByText('Đã chấm', { exact: true }).first().waitFor();
    // The learner heard that the score is there.
    const inbox = await api<{ data: { title: string; actionUrl: string | null }[] }>(
      learner,
      'GET',
      '/notifications?limit=20',
    );
    expect(inbox.body.data).toContainEqual(
      expect.objectContaining({
        title: 'Có điểm bài thi',
        actionUrl: `/exams/attempts/${attemptId}/result`,
      }),
    );

    // Back in the results the score and the figures follow.
    await page.getByRole('link', { name: 'Kết quả' }).click();
    await page
      .getByRole('row', { name: /Nguyễn Văn An/ })
      .getByText('7.5/10')
      .waitFor();
    await page.getByRole('tab', { name: 'Theo thẻ' }).click();
    await page.getByText('Kết quả theo thẻ câu hỏi').waitFor();
    await page.getByRole('progressbar').first().waitFor();
    await expectAxeClean(page);
    await page.getByRole('tab', { name: 'Báo cáo động' }).click();
    await page.getByRole('button', { name: 'Chạy báo cáo' }).click();
    await page
      .getByRole('columnheader', { name: 'Lượt làm' })
      .or(page.getByText('Không có dữ liệu'))
      .first()
      .waitFor();
    await expectAxeClean(page);

    // One more attempt at the chapter test, asked by the learner.
    const asked = await api(learner, 'POST', '/exam-attempt-requests', {
      scheduleId: CHAPTER_TEST,
    });
    expect(asked.status).toBe(201);
    const teacher = await sessionIn('le.thu@lumora.vn', BACH_KHOA);
    const other = await openAs(browser, teacher, '/admin/requests');
    const otherRow = other.getByRole('row', { name: /Kiểm tra chương 1: nhập môn Verilog/ });
    await otherRow.getByRole('button', { name: 'Duyệt' }).waitFor();

    await page.goto(page.url().replace(/\/admin\/.*$/, '/admin/requests'));
    const mine = page.getByRole('row', { name: /Kiểm tra chương 1: nhập môn Verilog/ });
    await mine.getByRole('button', { name: 'Duyệt' }).click();
    await toast(page, 'Đã duyệt và cấp thêm một lượt làm bài.');
    await mine.getByText('Đã duyệt').waitFor();
    await expectAxeClean(page);

    // The teacher's queue still offers the decision; the service says it is taken.
    await otherRow.getByRole('button', { name: 'Duyệt' }).click();
    await toast(other, 'Yêu cầu này đã được xử lý bởi người khác.');
    await expectAxeClean(other);
  });
});
