// A learner sits exams in Chromium against the stand-in service, all on loopback: answers of
// every type survive a reload, question pictures and avatars load from the stand-in's CDN,
// answers given while saves fail reach the service once it recovers, and a one-minute exam is
// submitted by the deadline.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { serviceOrigin, signInThroughApi, type ApiSession } from '../support/api';
import { launchChromium, mediaCdnResolverRule } from '../support/chromium';
import { repoRoot } from '../support/processes';

const pageOrigin = 'http://127.0.0.1:4175';
const shots = join(repoRoot, 'test-results/exam-taking');
const scheduleId = (n: number) => `5c4ed000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const SIX_TYPES = scheduleId(102);
const ONE_MINUTE = scheduleId(105);
const ESSAYS = scheduleId(106);

interface SavedSheet {
  attempt: { id: string; status: string };
  questions: {
    questionId: string;
    type: string;
    answerJson: { selectedKeys: string[]; answerText?: string } | null;
  }[];
}

let browser: Browser;

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  // Media addresses name the CDN host; the stand-in serves it on loopback with its own CA.
  browser = await launchChromium({ args: [mediaCdnResolverRule] });
});
afterAll(async () => {
  await browser?.close();
});

async function openAs(email: string, path: string): Promise<{ page: Page; session: ApiSession }> {
  const session = await signInThroughApi(email);
  const context = await browser.newContext({
    viewport: { width: 1366, height: 860 },
    ignoreHTTPSErrors: true,
  });
  const page = await context.newPage();
  await page.goto(`${pageOrigin}/login`);
  await page.evaluate((s) => localStorage.setItem('lumora.session', JSON.stringify(s)), session);
  await page.goto(`${pageOrigin}${path}`);
  return { page, session };
}

async function api<T>(session: ApiSession, method: string, path: string): Promise<T> {
  const response = await fetch(`${serviceOrigin}${path}`, {
    method,
    headers: { authorization: `Bearer ${session.accessToken}` },
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text}`);
  return (JSON.parse(text) as { data: T }).data;
}

const mySheet = (session: ApiSession, schedule: string) =>
  api<SavedSheet | null>(session, 'GET', `/api/v1/exam-schedules/${schedule}/attempts/me`);

/** Waits until the picture `selector` names has loaded with real pixels. */
async function pictureLoads(page: Page, selector: string): Promise<void> {
  await page.waitForFunction((sel) => {
    const img = document.querySelector<HTMLImageElement>(sel);
    return !!img && img.complete && img.naturalWidth > 0;
  }, selector);
}

/** The exam label of the question on show ("Câu 2 / 6 · Nhiều đáp án" → "Nhiều đáp án"). */
async function currentType(page: Page): Promise<string> {
  const line = await page.getByText(/^Câu \d+ \/ \d+ · /).textContent();
  return (line ?? '').split(' · ')[1] ?? '';
}

const orderingRows = (page: Page) => page.locator('ol > li').allTextContents();
const answerBox = (page: Page) => page.getByRole('textbox', { name: 'Câu trả lời của bạn' });

/** Walks the questions from the first, calling `visit` with each one's type. */
async function eachQuestion(page: Page, visit: (type: string) => Promise<void>): Promise<void> {
  await page.getByText(/^Câu 1 \/ /).waitFor();
  for (;;) {
    await visit(await currentType(page));
    const next = page.getByRole('button', { name: 'Câu tiếp →' });
    if (await next.isDisabled()) return;
    await next.click();
  }
}

describe('exam taking', () => {
  test('answers of all six types survive a reload; the submitted essay waits for grading', async () => {
    const { page, session } = await openAs('hocvien.binh@lumora.vn', `/exams/${SIX_TYPES}/take`);
    const typed = {
      fill: 'module',
      essay: 'Moore: đầu ra chỉ theo trạng thái; Mealy: theo cả đầu vào.',
    };
    let orderAfterMove: string[] = [];
    await eachQuestion(page, async (type) => {
      switch (type) {
        case 'Một đáp án':
        case 'Đúng / Sai':
          await page.getByRole('radio').first().click();
          break;
        case 'Nhiều đáp án':
          // This question carries a picture from the CDN.
          await pictureLoads(page, 'main img[alt="Hình ảnh đính kèm"]');
          await page.getByRole('checkbox').nth(0).click();
          await page.getByRole('checkbox').nth(2).click();
          break;
        case 'Sắp xếp':
          await page.getByRole('button', { name: 'Di chuyển mục 1 xuống' }).click();
          orderAfterMove = await orderingRows(page);
          break;
        case 'Điền khuyết':
          await answerBox(page).fill(typed.fill);
          break;
        case 'Tự luận':
          await answerBox(page).fill(typed.essay);
          break;
        default:
          throw new Error(`unexpected question type ${type}`);
      }
    });
    // The essay saves after the typing pause, without leaving the box.
    await expect
      .poll(
        async () =>
          (await mySheet(session, SIX_TYPES))?.questions.filter((q) => q.answerJson).length,
        {
          timeout: 15_000,
        },
      )
      .toBe(6);

    await page.reload();
    await eachQuestion(page, async (type) => {
      switch (type) {
        case 'Một đáp án':
        case 'Đúng / Sai':
          expect(await page.getByRole('radio').first().getAttribute('aria-checked')).toBe('true');
          break;
        case 'Nhiều đáp án':
          expect(await page.getByRole('checkbox', { checked: true }).count()).toBe(2);
          break;
        case 'Sắp xếp':
          expect(await orderingRows(page)).toEqual(orderAfterMove);
          break;
        case 'Điền khuyết':
          expect(await answerBox(page).inputValue()).toBe(typed.fill);
          break;
        case 'Tự luận':
          expect(await answerBox(page).inputValue()).toBe(typed.essay);
          break;
      }
    });
    await page.screenshot({ path: join(shots, 'taking.png'), fullPage: true });

    await page.getByRole('button', { name: 'Nộp bài' }).click();
    await page
      .getByRole('alertdialog')
      .getByText('Bạn đã trả lời tất cả các câu hỏi.', { exact: false })
      .waitFor();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Nộp bài' }).click();
    await page.waitForURL('**/exams/attempts/*/result');
    await page.getByText('Đang chờ chấm').waitFor();
    expect(await page.getByText('Chưa chấm', { exact: true }).count()).toBeGreaterThanOrEqual(2);
    // The count tiles keep their own height beside the score card.
    const tile = await page.getByText('Thời gian', { exact: true }).locator('..').boundingBox();
    expect(tile!.height).toBeLessThan(120);
    // Attachments are chips; the picture opens in a dialog and loads from the CDN.
    expect(await page.locator('main video, main iframe').count()).toBe(0);
    await page.getByRole('button', { name: 'Hình ảnh', exact: true }).first().click();
    await pictureLoads(page, '[role="dialog"] img[alt="Hình ảnh"]');
    await page.screenshot({ path: join(shots, 'result-picture.png') });
    await page.keyboard.press('Escape');
    // The learner's own avatar in the frame comes from the CDN as well.
    await pictureLoads(page, 'img[alt="Trần Thị Bình"]');
    await page.screenshot({ path: join(shots, 'result.png'), fullPage: true });
  });

  test('answers given while saves fail reach the service once it recovers', async () => {
    const { page, session } = await openAs('hocvien.an@lumora.vn', `/exams/${ESSAYS}/take`);
    await page.getByText(/^Câu 1 \/ /).waitFor();
    await api(session, 'POST', '/dev/fail-saves?seconds=6');

    const given = new Map<string, string>();
    await eachQuestion(page, async (type) => {
      if (type === 'Tự luận' || type === 'Điền khuyết') {
        const text = `Trả lời khi mất kết nối (${type})`;
        await answerBox(page).fill(text);
        given.set(type, text);
      } else if (type === 'Sắp xếp') {
        await page.getByRole('button', { name: 'Di chuyển mục 1 xuống' }).click();
      } else {
        await page.getByRole('radio').first().click();
      }
    });
    await page.getByText('Chưa lưu được câu trả lời. Đang tự thử lại…').waitFor();
    // The failure toast speaks in the page's typeface, in a column wider than the library's.
    const toast = page.locator('[data-sonner-toast]').first();
    await toast.waitFor();
    const look = await toast.evaluate((el) => ({
      font: getComputedStyle(el).fontFamily,
      page: getComputedStyle(document.body).fontFamily,
      width: el.getBoundingClientRect().width,
    }));
    expect(look.font).toBe(look.page);
    expect(look.font).toContain('Inter');
    expect(look.width).toBeGreaterThan(400);
    // Background retries carry the answers through once the switch turns off.
    await page
      .getByText('Chưa lưu được câu trả lời. Đang tự thử lại…')
      .waitFor({ state: 'detached', timeout: 30_000 });

    await page.getByRole('button', { name: 'Nộp bài' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Nộp bài' }).click();
    await page.waitForURL('**/exams/attempts/*/result');
    const attemptId = new URL(page.url()).pathname.split('/')[3]!;
    const result = await api<SavedSheet>(
      session,
      'GET',
      `/api/v1/exam-attempts/${attemptId}/result`,
    );
    const texts = result.questions.map((q) => q.answerJson?.answerText ?? '');
    for (const text of given.values()) expect(texts).toContain(text);
    expect(result.questions.every((q) => q.answerJson !== null)).toBe(true);
  });

  test('a one-minute exam is submitted by the deadline and lands on the result', async () => {
    const { page } = await openAs('hocvien.an@lumora.vn', `/exams/${ONE_MINUTE}/take`);
    await page.getByRole('timer').waitFor();
    await page.getByRole('radio').first().click();
    await page.waitForURL('**/exams/attempts/*/result', { timeout: 90_000 });
    await page.getByText('Kết quả bài thi').waitFor();
  }, 120_000);
});
