// The persisted query cache across a restart of the real shell: the cache lives in the
// shell's store file, and a course page opened after the restart starts from that copy.
import type { ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { signInThroughApi, type ApiSession } from '../support/api';
import { startDevService, stopProcessAndWait } from '../support/processes';
import { Driver, shellEnv, type Session } from './webdriver';

const here = dirname(fileURLToPath(import.meta.url));
const binary = resolve(here, '../../build/lumora');
const VERILOG_COURSE = 'c0a5e000-0000-4000-8000-000000000001';
const VERILOG_TITLE = 'Thiết kế vi mạch số với Verilog';

describe('the persisted cache across a shell restart', () => {
  let work: string;
  let service: ChildProcess | undefined;
  let learner: ApiSession;
  let driver: Driver | undefined;
  let session: Session | undefined;

  const cacheFile = () => join(work, 'data', 'vn.lumora.desktop', 'query-cache.json');

  async function startShell(): Promise<Session> {
    driver = await Driver.start(shellEnv(work, inject('display')));
    session = await driver.newSession(binary);
    await session.openSignedInLearner(learner);
    return session;
  }

  async function stopShell(): Promise<void> {
    await session?.close().catch(() => undefined);
    await driver?.stop();
    session = undefined;
    driver = undefined;
  }

  async function until<T>(probe: () => Promise<T | null | false>, what: string): Promise<T> {
    for (let i = 0; i < 150; i++) {
      const value = await probe();
      if (value) return value;
      await new Promise((r) => setTimeout(r, 200));
    }
    throw new Error(`gave up waiting for ${what}`);
  }

  beforeAll(async () => {
    if (!existsSync(binary)) throw new Error(`${binary} is missing: build the shell first`);
    work = mkdtempSync(join(tmpdir(), 'lumora-cache-e2e-'));
    service = await startDevService(3006);
    learner = await signInThroughApi('hocvien.an@lumora.vn');
  });

  afterAll(async () => {
    await stopShell();
    await stopProcessAndWait(service);
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('opens a course page from the stored copy after the restart', async () => {
    const first = await startShell();
    await first.goTo(`/courses/${VERILOG_COURSE}`);
    await until(
      () => first.run<boolean>(`return document.body.innerText.includes(${JSON.stringify(VERILOG_TITLE)});`),
      'the course page',
    );
    // The copy reaches the store file at most a second after the data.
    await until(
      async () => existsSync(cacheFile()) && readFileSync(cacheFile(), 'utf8').includes(VERILOG_COURSE),
      'the course in the stored cache',
    );
    await stopShell();

    const second = await startShell();
    await second.goTo(`/courses/${VERILOG_COURSE}`);
    const text = await until(
      () =>
        second.run<string | null>(
          `const t = document.body.innerText; return t.includes(${JSON.stringify(VERILOG_TITLE)}) && t.includes('chương') ? t : null;`,
        ),
      'the course page after the restart',
    );
    expect(text).not.toContain('Đã có lỗi xảy ra');
    expect(text).not.toContain('is not a function');
    const errors = await second.run<string[]>('return window.__errors;');
    expect(errors.filter((e) => !e.includes('capture protection'))).toEqual([]);
  });
});
