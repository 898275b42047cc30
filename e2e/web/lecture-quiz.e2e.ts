// A learner meets a lecture's quiz in the learning player (Chromium, the built page and the
// stand-in service on loopback): the failed review quiz of lecture 1.1 offers a new attempt,
// the request opens a window at once, and "Làm bài" starts a fresh attempt on the take screen.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page, Request } from 'playwright-core';
import { serviceOrigin, signInThroughApi, type ApiSession } from '../support/api';
import { launchChromium, mediaCdnResolverRule } from '../support/chromium';
import { repoRoot } from '../support/processes';

const pageOrigin = 'http://127.0.0.1:4175';
const shots = join(repoRoot, 'test-results/lecture-quiz');
const verilog = 'c0a5e000-0000-4000-8000-000000000001';
const firstLecture = '1ec70e00-0000-4000-8000-000000010101';
const reviewSchedule = '5c4ed000-0000-4000-8000-000000000004';
const reviewTitle = 'Ôn tập nhanh: quy trình thiết kế';

interface QuizAccess {
  status: string;
  reason: string;
  scheduleId: string;
  attemptNo: number;
  canRequest: boolean;
}

interface Sheet {
  attempt: { id: string; status: string; scoreRaw?: number | null };
  questions: unknown[];
}

let browser: Browser;

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  browser = await launchChromium({ args: [mediaCdnResolverRule] });
});
afterAll(async () => {
  await browser?.close();
});

async function openAs(
  email: string,
  path: string,
): Promise<{ page: Page; session: ApiSession; calls: Request[] }> {
  const session = await signInThroughApi(email);
  const context = await browser.newContext({
    viewport: { width: 1366, height: 860 },
    ignoreHTTPSErrors: true,
  });
  const page = await context.newPage();
  const calls: Request[] = [];
  page.on('request', (req) => {
    if (req.url().startsWith(`${serviceOrigin}/api/v1/`)) calls.push(req);
  });
  await page.goto(`${pageOrigin}/login`);
  await page.evaluate((s) => localStorage.setItem('lumora.session', JSON.stringify(s)), session);
  await page.goto(`${pageOrigin}${path}`);
  return { page, session, calls };
}

async function api<T>(session: ApiSession, path: string): Promise<T> {
  const response = await fetch(`${serviceOrigin}/api/v1${path}`, {
    headers: { authorization: `Bearer ${session.accessToken}` },
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`GET ${path}: ${response.status} ${text}`);
  return (JSON.parse(text) as { data: T }).data;
}

const accessOf = (session: ApiSession) =>
  api<QuizAccess>(session, `/me/lectures/${firstLecture}/quiz-access`);
const sheetOf = (session: ApiSession) =>
  api<Sheet | null>(session, `/exam-schedules/${reviewSchedule}/attempts/me`);

describe('lecture quiz', () => {
  test('a failed review quiz is asked for again from the lecture and opens on the take screen', async () => {
    const { page, session, calls } = await openAs(
      'hocvien.an@lumora.vn',
      `/learn/${verilog}/lectures/${firstLecture}`,
    );
    const failed = await sheetOf(session);
    expect(failed?.attempt.status).toBe('graded');

    await page
      .getByRole('navigation', { name: 'Nội dung khoá học' })
      .getByRole('button', { name: new RegExp(reviewTitle) })
      .click();
    // The panel's texts appear nowhere else on the page.
    const panel = page.locator('main');
    await panel
      .getByText(
        'Bài kiểm tra này cần bạn yêu cầu mở lượt làm. Khi được duyệt, bạn có 1 ngày để bắt đầu, ' +
          'và 10 phút để hoàn thành kể từ lúc bắt đầu. 3 lượt đầu được duyệt tự động, ' +
          'sau đó cần quản trị viên tổ chức cấp quyền.',
      )
      .waitFor();
    await panel.getByText('Đã yêu cầu 1 lần', { exact: true }).waitFor();
    // No way into the quiz before a window is open.
    expect(await page.getByRole('link', { name: 'Làm bài' }).count()).toBe(0);
    await page.screenshot({ path: join(shots, 'request.png'), fullPage: true });

    await panel.getByRole('button', { name: 'Yêu cầu làm bài' }).click();
    await page.getByText('Đã mở lượt làm bài. Bạn có 1 ngày để hoàn thành.').waitFor();
    await panel.getByText('Đang trong thời gian làm bài').waitFor();
    await panel.getByText(/^Còn .+ để bắt đầu bài kiểm tra\.$/).waitFor();
    await panel.getByText('Thời gian làm bài: 10 phút, tính từ lúc bắt đầu.').waitFor();
    const requests = calls.filter(
      (c) => c.method() === 'POST' && new URL(c.url()).pathname.endsWith('/quiz-attempt-requests'),
    );
    // A blank note is left out of the request.
    expect(requests.map((r) => r.postDataJSON() as unknown)).toEqual([{ lectureId: firstLecture }]);
    expect(await accessOf(session)).toMatchObject({
      status: 'window_open',
      scheduleId: reviewSchedule,
      attemptNo: 2,
      canRequest: false,
    });
    await page.screenshot({ path: join(shots, 'window-open.png'), fullPage: true });

    await panel.getByRole('link', { name: 'Làm bài' }).click();
    await page.waitForURL(`**/exams/${reviewSchedule}/take`);
    // A fresh attempt, not the result of the failed one.
    await page.getByText(/^Câu 1 \/ 4 · /).waitFor();
    const fresh = await sheetOf(session);
    expect(fresh?.attempt.status).toBe('in_progress');
    expect(fresh?.attempt.id).not.toBe(failed?.attempt.id);
    expect(fresh?.questions).toHaveLength(4);
    await page.screenshot({ path: join(shots, 'take.png'), fullPage: true });

    // The window is spent on that attempt: back in the lecture the panel no longer offers it.
    await page.goto(`${pageOrigin}/learn/${verilog}/lectures/${firstLecture}`);
    await page
      .getByRole('navigation', { name: 'Nội dung khoá học' })
      .getByRole('button', { name: new RegExp(reviewTitle) })
      .click();
    await panel.getByText('Đã yêu cầu 2 lần', { exact: true }).waitFor();
    expect(await page.getByRole('link', { name: 'Làm bài' }).count()).toBe(0);
    expect((await accessOf(session)).reason).toBe('attempt_used');
    await page.context().close();
  });
});
