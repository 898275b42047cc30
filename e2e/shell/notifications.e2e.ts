// A live notification inside the real shell under WebKitWebDriver: the page, served from the
// shell's own scheme, keeps an event stream open to the stand-in; an owner's broadcast shows up
// as a toast and on the bell's count without a reload, and the bell's pop-over lists it; after
// an outage of the stream the window reconnects by itself and counts what it missed.
import type { ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { serviceOrigin, signInThroughApi, type ApiSession } from '../support/api';
import { startDevService, stopProcessAndWait } from '../support/processes';
import { BACH_KHOA, http, sessionIn } from '../web/staff-helpers';
import { Driver, shellEnv, type Session } from './webdriver';

const here = dirname(fileURLToPath(import.meta.url));
const binary = process.env.LUMORA_SHELL_BINARY ?? resolve(here, '../../build/lumora');

/** The data of a call to the stand-in that must succeed. */
async function call<T>(method: string, path: string, token?: string, body?: unknown) {
  const reply = await http<{ data: T }>(method, `${serviceOrigin}${path}`, token, body);
  if (reply.status >= 300) throw new Error(`${method} ${path}: ${reply.status}`);
  return reply.body.data;
}

/** The bell's badge as a number; no badge is 0. */
const BADGE = `(() => {
  const badge = document.querySelector('[data-testid="notification-badge"]');
  return badge ? Number.parseInt(badge.textContent, 10) : 0;
})()`;

describe('live notifications in the shell', () => {
  let work: string;
  let service: ChildProcess | undefined;
  let driver: Driver;
  let session: Session;
  let learner: ApiSession;
  let ownerToken: string;

  beforeAll(async () => {
    if (!existsSync(binary)) throw new Error(`${binary} is missing: build the shell first`);
    work = mkdtempSync(join(tmpdir(), 'lumora-notifications-e2e-'));
    service = await startDevService(3006);
    learner = await signInThroughApi('hocvien.an@lumora.vn');
    ownerToken = (await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA)).accessToken;
    driver = await Driver.start(shellEnv(work, inject('display')));
    session = await driver.newSession(binary);
  });

  afterAll(async () => {
    await session?.close().catch(() => undefined);
    await driver?.stop();
    await stopProcessAndWait(service);
    if (work) rmSync(work, { recursive: true, force: true });
  });

  async function streamsOpen(): Promise<number> {
    const query = new URLSearchParams({ userId: learner.user.id });
    return (await call<{ open: number }>('GET', `/dev/notifications/streams?${query}`)).open;
  }

  const broadcast = (title: string, body: string) =>
    call('POST', '/api/v1/admin/notifications', ownerToken, {
      title,
      body,
      category: 'system',
      scope: 'org',
      audience: { kind: 'role', role: 'student' },
    });

  /** The text of the toast that names `title`. */
  const toastWith = (title: string) =>
    session.waitFor<string>(
      `[...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.innerText).find((t) => t.includes(${JSON.stringify(title)}))`,
      `the toast "${title}"`,
    );

  const storedToken = () =>
    session.run<string>(`return JSON.parse(localStorage.getItem('lumora.session')).accessToken;`);

  it("shows an owner's broadcast live as a toast, on the bell and in its pop-over", async () => {
    await session.openSignedInLearner(learner);
    await session.waitFor(
      `[...document.querySelectorAll('h1')].some((h) => h.textContent.includes('Chào'))`,
      "the learner's home",
    );
    // Only once the window listens does a broadcast have somewhere to go.
    await expect.poll(streamsOpen, { timeout: 20_000, interval: 200 }).toBe(1);
    await session.waitFor('document.querySelector(\'button[aria-label="Thông báo"]\')', 'the bell');
    // What the badge should read now, from the service itself rather than a render in flight.
    const { unread: before } = await call<{ unread: number }>(
      'GET',
      '/api/v1/notifications/summary',
      learner.accessToken,
    );
    await session.waitFor(`${BADGE} === ${before}`, 'the unread count before the broadcast');
    await session.run('window.__sameDocument = true;');

    const title = `Nghỉ học thứ Bảy ${Date.now().toString(36)}`;
    await broadcast(title, 'Phòng thí nghiệm VLSI bảo trì.');
    const toast = await toastWith(title);
    expect(toast).toContain('Phòng thí nghiệm VLSI bảo trì.');
    await session.waitFor(`${BADGE} === ${before + 1}`, 'the unread count to rise by one');
    expect(await session.run<boolean>('return window.__sameDocument === true;')).toBe(true);

    await session.run(`document.querySelector('button[aria-label="Thông báo"]').click();`);
    const listed = await session.waitFor<string>(
      `document.querySelector('[role="dialog"][aria-label="Thông báo mới"]')?.innerText`,
      "the bell's pop-over",
    );
    await session.waitFor(
      `document.querySelector('[role="dialog"][aria-label="Thông báo mới"]').innerText.includes(${JSON.stringify(title)})`,
      'the broadcast in the pop-over',
    ).catch((error: unknown) => {
      throw new Error(`${String(error)}; pop-over: ${listed}`);
    });
    expect(await session.run<string[]>('return window.__errors;')).toEqual([]);
  });

  it('comes back after an outage with what it missed, and hears the next broadcast', async () => {
    const stamp = Date.now().toString(36);
    const tokenBefore = await storedToken();
    const unread = await session.run<number>(`return ${BADGE};`);
    await call('PUT', '/dev/notifications/stream', undefined, { status: 503 });
    await expect.poll(streamsOpen, { timeout: 10_000, interval: 200 }).toBe(0);
    const missed = `Đổi phòng thi ${stamp}`;
    await broadcast(missed, 'Thi tại phòng C4-201.');
    // The engine's own retry is refused; the page then gives up on that stream and comes back
    // later with a refreshed token, which shows in the stored session.
    await session.waitFor(
      `JSON.parse(localStorage.getItem('lumora.session')).accessToken !== ${JSON.stringify(tokenBefore)}`,
      'the page to refresh its token for a new stream',
    );
    await call('PUT', '/dev/notifications/stream', undefined, { status: null });
    await expect.poll(streamsOpen, { timeout: 40_000, interval: 200 }).toBe(1);
    // Reopening refreshes the count, so what came while the stream was down is counted too.
    await session.waitFor(`${BADGE} === ${unread + 1}`, 'the missed broadcast on the count');

    const next = `Mở lớp bổ trợ ${stamp}`;
    await broadcast(next, 'Đăng ký tại văn phòng khoa.');
    expect(await toastWith(next)).toContain('Đăng ký tại văn phòng khoa.');
    await session.waitFor(`${BADGE} === ${unread + 2}`, 'the next broadcast on the count');
    expect(await session.run<string[]>('return window.__errors;')).toEqual([]);
  });
});
