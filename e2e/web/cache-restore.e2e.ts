// The persisted query cache across reloads in Chromium: the built page and the stand-in service
// on loopback. What a reload restores must never reach a screen in a form it cannot use.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { signInThroughApi } from '../support/api';
import { launchChromium } from '../support/chromium';
import { repoRoot } from '../support/processes';

const pageOrigin = 'http://127.0.0.1:4175';
const shots = join(repoRoot, 'test-results/cache-restore');
const verilog = 'c0a5e000-0000-4000-8000-000000000001';
const verilogTitle = 'Thiết kế vi mạch số với Verilog';
const firstLecture = '1ec70e00-0000-4000-8000-000000010101';
const firstLectureTitle = 'Tổng quan quy trình thiết kế vi mạch số';
const CACHE_KEY = 'lumora.query-cache';

let browser: Browser;

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

interface StoredQuery {
  queryKey: unknown[];
  state: { data: unknown };
}

/** A window signed in as the learner that opens `path`, collecting uncaught page errors. */
async function openAsLearner(path: string): Promise<{ page: Page; errors: string[] }> {
  const session = await signInThroughApi('hocvien.an@lumora.vn');
  const context = await browser.newContext({ viewport: { width: 1366, height: 860 } });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${pageOrigin}/login`);
  await page.evaluate((s) => localStorage.setItem('lumora.session', JSON.stringify(s)), session);
  await page.goto(`${pageOrigin}${path}`);
  return { page, errors };
}

/** The persisted copy, once it holds every key named (it is written at most once a second). */
async function storedCopy(page: Page, ...prefixes: string[][]): Promise<StoredQuery[]> {
  let queries: StoredQuery[] = [];
  await expect
    .poll(
      async () => {
        const text = await page.evaluate((key) => localStorage.getItem(key), CACHE_KEY);
        queries = text ? (JSON.parse(text).clientState.queries as StoredQuery[]) : [];
        return prefixes.every((prefix) =>
          queries.some((q) => prefix.every((part, i) => q.queryKey[i] === part)),
        );
      },
      { timeout: 15_000 },
    )
    .toBe(true);
  return queries;
}

async function expectCourseShown(page: Page) {
  await page.getByRole('heading', { name: verilogTitle }).first().waitFor();
  await page.getByText('KHOÁ HỌC GỒM').waitFor();
  expect(await page.getByText('Đã có lỗi xảy ra').count()).toBe(0);
}

describe('persisted query cache', () => {
  test('a course detail comes back after a reload, and so does the catalog lecture page', async () => {
    const { page, errors } = await openAsLearner(`/courses/${verilog}`);
    await expectCourseShown(page);
    const queries = await storedCopy(
      page,
      ['learning', 'granted-chapters'],
      ['learning', 'granted-lectures'],
      ['learning', 'catalog', 'course', verilog],
    );
    // Granted ids are kept as lists, which survive JSON.
    for (const name of ['granted-chapters', 'granted-lectures']) {
      const entry = queries.find((q) => q.queryKey[1] === name);
      expect(Array.isArray(entry?.state.data), name).toBe(true);
    }

    await page.reload();
    await expectCourseShown(page);
    await page.screenshot({ path: join(shots, 'course-after-reload.png'), fullPage: true });

    await page.goto(`${pageOrigin}/courses/${verilog}/lectures/${firstLecture}`);
    const lectureTitle = page.getByRole('heading', { name: firstLectureTitle });
    await lectureTitle.waitFor();
    await storedCopy(page, ['learning', 'catalog', 'lecture', verilog, firstLecture]);
    await page.reload();
    await lectureTitle.waitFor();
    await page.getByText('HỌC PHÍ BÀI NÀY').waitFor();
    expect(await page.getByText('Đã có lỗi xảy ra').count()).toBe(0);
    expect(errors).toEqual([]);
    await page.context().close();
  });

  test('a stored copy written in an unusable shape is dropped, not shown', async () => {
    const { page, errors } = await openAsLearner(`/courses/${verilog}`);
    await expectCourseShown(page);
    await storedCopy(
      page,
      ['learning', 'granted-chapters'],
      ['learning', 'catalog', 'course', verilog],
    );
    // What an earlier build left behind: sets stored as `{}`, and a course record cut short.
    await page.evaluate((key) => {
      const copy = JSON.parse(localStorage.getItem(key)!);
      for (const q of copy.clientState.queries) {
        if (q.queryKey[1] === 'granted-chapters' || q.queryKey[1] === 'granted-lectures') {
          q.state.data = {};
        }
        if (q.queryKey[2] === 'course') q.state.data = { id: q.queryKey[3] };
      }
      localStorage.setItem(key, JSON.stringify(copy));
    }, CACHE_KEY);
    await page.reload();
    await expectCourseShown(page);
    await page.screenshot({ path: join(shots, 'course-after-bad-copy.png'), fullPage: true });
    expect(errors).toEqual([]);
    await page.context().close();
  });
});
