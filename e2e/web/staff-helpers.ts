// What the staff journeys share: calls to the stand-in as a signed-in user, a page opened in a
// session bound to one organization, and the accessibility audit.
import { expect } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { seriousA11yProblems } from '../support/a11y';
import { serviceOrigin, signInThroughApi, type ApiSession } from '../support/api';

export const pageOrigin = 'http://127.0.0.1:4175';
export const BACH_KHOA = '0b6f3c1e-1a2b-4c3d-8e4f-000000000002';
export const SAO_MAI = '0b6f3c1e-1a2b-4c3d-8e4f-000000000003';

export async function http<T>(method: string, url: string, token?: string, body?: unknown) {
  const response = await fetch(url, {
    method,
    headers: {
      ...(token ? { authorization: `Bearer ${token}` } : {}),
      ...(body === undefined ? {} : { 'content-type': 'application/json' }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: (text ? JSON.parse(text) : null) as T };
}

export const api = <T>(session: ApiSession, method: string, path: string, body?: unknown) =>
  http<T>(method, `${serviceOrigin}/api/v1${path}`, session.accessToken, body);

/** The stand-in's development switches and counters. */
export const dev = <T>(method: string, path: string, body?: unknown) =>
  http<{ data: T }>(method, `${serviceOrigin}/dev${path}`, undefined, body);

/** A course's lectures as staff see them, one list per chapter in course order. */
export async function courseLectures(
  session: ApiSession,
  courseId: string,
): Promise<{ id: string; title: string }[][]> {
  const chapters = await api<{ data: { id: string }[] }>(
    session,
    'GET',
    `/courses/${courseId}/chapters`,
  );
  expect(chapters.status).toBe(200);
  return Promise.all(
    chapters.body.data.map(async (chapter) => {
      const lectures = await api<{ data: { id: string; title: string }[] }>(
        session,
        'GET',
        `/chapters/${chapter.id}/lectures`,
      );
      expect(lectures.status).toBe(200);
      return lectures.body.data;
    }),
  );
}

/** A session bound to one organization, as the space switcher would leave it. */
export async function sessionIn(email: string, orgId?: string): Promise<ApiSession> {
  const session = await signInThroughApi(email);
  if (!orgId) return session;
  const context = await api<{ data: { accessToken: string; org: unknown; spaces: unknown } }>(
    session,
    'POST',
    '/auth/context',
    { orgId },
  );
  expect(context.status).toBe(200);
  const { accessToken, org, spaces } = context.body.data;
  return { ...session, accessToken, user: { ...session.user, org, spaces } };
}

/** A fresh browser context signed in with the session, at the path. */
export async function openAs(browser: Browser, session: ApiSession, path: string): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 } });
  const page = await context.newPage();
  await page.goto(`${pageOrigin}/login`);
  await page.evaluate((s) => {
    localStorage.setItem('lumora.session', JSON.stringify(s));
    const orgId = (s.user as { org?: { orgId?: string } | null }).org?.orgId;
    if (orgId) localStorage.setItem('lumora.space', JSON.stringify({ mode: 'workspace', orgId }));
  }, session);
  await page.goto(`${pageOrigin}${path}`);
  return page;
}

/**
 * Toasts slide and fade in and out; measured mid-way, their text has no contrast at all. The
 * audit waits until none of them is moving, so toasts are audited as a reader sees them.
 */
async function toastsAtRest(page: Page) {
  await page.waitForFunction(() =>
    document.getAnimations().every((animation) => {
      const target = (animation.effect as KeyframeEffect | null)?.target;
      const inToaster = target instanceof Element && target.closest('[data-sonner-toaster]');
      return !inToaster || animation.playState !== 'running';
    }),
  );
}

/** No serious or critical accessibility violation; `exclude` leaves out parts audited elsewhere. */
export async function expectAxeClean(page: Page, exclude: string[] = []) {
  await toastsAtRest(page);
  expect(await seriousA11yProblems(page, { exclude })).toEqual([]);
}

export const toast = (page: Page, text: string) =>
  page.locator('[data-sonner-toast]').filter({ hasText: text }).first().waitFor();
