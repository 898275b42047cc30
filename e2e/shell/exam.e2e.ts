// The exam-taking screen inside the real shell under WebKitWebDriver: while it is shown the
// window asks for capture protection, and gives it up when the learner leaves; question
// pictures and avatars load from the stand-in's CDN through the shell's media scheme.
import type { ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { signInThroughApi, type ApiSession } from '../support/api';
import { startDevService, stopProcessAndWait } from '../support/processes';
import { Driver, shellEnv, type Session } from './webdriver';

const here = dirname(fileURLToPath(import.meta.url));
const binary = resolve(here, '../../build/lumora');
// An exam without a duration and without ordering questions: nothing is pending on leaving.
// Its first question carries a picture.
const ESSAYS = '5c4ed000-0000-4000-8000-000000000106';
const VERILOG_COURSE = 'c0a5e000-0000-4000-8000-000000000001';

/** A page expression: the picture `selector` names has loaded from the media scheme. */
const pictureLoaded = (selector: string) =>
  `(() => { const img = document.querySelector(${JSON.stringify(selector)});
     return !!img && img.complete && img.naturalWidth > 0 && img.src.startsWith('media://') && img.src; })()`;

describe('exam-taking screen in the shell', () => {
  let work: string;
  let service: ChildProcess | undefined;
  let driver: Driver;
  let session: Session;
  let learner: ApiSession;

  beforeAll(async () => {
    if (!existsSync(binary)) throw new Error(`${binary} is missing: build the shell first`);
    work = mkdtempSync(join(tmpdir(), 'lumora-exam-e2e-'));
    service = await startDevService(3006);
    learner = await signInThroughApi('hocvien.an@lumora.vn');
    driver = await Driver.start(shellEnv(work, inject('display')));
    session = await driver.newSession(binary);
  });

  afterAll(async () => {
    await session?.close().catch(() => undefined);
    await driver?.stop();
    await stopProcessAndWait(service);
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('turns capture protection on for the exam and off after it', async () => {
    await session.openSignedInLearner(learner);
    await session.goTo(`/exams/${ESSAYS}/take`);
    await session.waitFor('/^Câu 1 \\/ /m.test(document.body.innerText)', 'the first question');
    await session.waitFor(pictureLoaded('main img[alt="Hình ảnh đính kèm"]'), 'the question picture');
    await session.run(
      `[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Về danh sách bài thi')).click();`,
    );
    await session.waitFor('!/^Câu 1 \\/ /m.test(document.body.innerText)', 'the exam screen to close');
    await session.waitFor('location.pathname === "/exams"', 'the exam list');
    // This window system has no capture protection: the shell refuses each native call, and
    // the refusals show that the page asked for protection on, then off.
    const errors = await session.waitFor<string[]>(
      'window.__errors.filter((e) => e.includes("capture protection")).length >= 2 && window.__errors.filter((e) => e.includes("capture protection"))',
      'both capture-protection calls',
    );
    expect(errors).toEqual([
      expect.stringMatching(/^Failed to enable capture protection .*Win32/),
      expect.stringMatching(/^Failed to disable capture protection .*Win32/),
    ]);
  });

  it('shows the learner avatar and the instructor avatar from the CDN', async () => {
    await session.waitFor(pictureLoaded('img[alt="Nguyễn Văn An"]'), "the learner's avatar");
    await session.goTo(`/courses/${VERILOG_COURSE}`);
    await session.waitFor(pictureLoaded('img[alt="Lê Thị Thu"]'), "the instructor's avatar");
  });
});
