// What `make run` gives a developer: the window alone is built, extra arguments reach the
// shell, and a development shell started next to the stand-in uses the stand-in's HTTPS
// services without being told where their certificate is.
import { execFileSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { repoRoot, startDevService, stopProcessAndWait } from '../support/processes';
import { Driver, type Session } from './webdriver';

const here = dirname(fileURLToPath(import.meta.url));
const binary = process.env.LUMORA_SHELL_BINARY ?? resolve(here, '../../build/lumora');

describe('make run', () => {
  it('builds the executable alone and hands ARGS to the shell', () => {
    // A dry run: the commands make would run, none of them run.
    const plan = execFileSync('make', ['-n', 'run', 'ARGS=--automation --extra'], {
      cwd: repoRoot,
      encoding: 'utf8',
    });
    const builds = plan.split('\n').filter((line) => line.startsWith('cmake --build'));
    expect(builds).toEqual([expect.stringMatching(/ --target lumora$/)]);
    expect(plan).toMatch(/^scripts\/run\.sh --automation --extra$/m);
  });
});

describe('a development shell next to the stand-in', () => {
  let work: string;
  let service: ChildProcess | undefined;
  let driver: Driver;
  let session: Session;

  beforeAll(async () => {
    if (!existsSync(binary)) throw new Error(`${binary} is missing: build the shell first`);
    work = mkdtempSync(join(tmpdir(), 'lumora-make-run-e2e-'));
    service = await startDevService(3006);
    // Nothing about the stand-in's certificate is passed: the build's defaults must do.
    const env: NodeJS.ProcessEnv = {
      ...process.env,
      DISPLAY: inject('display'),
      XDG_DATA_HOME: join(work, 'data'),
      XDG_CACHE_HOME: join(work, 'cache'),
      NO_AT_BRIDGE: '1',
    };
    for (const name of Object.keys(env)) if (/^LUMORA_(MEDIA|UPDATE)_/.test(name)) delete env[name];
    driver = await Driver.start(env);
    session = await driver.newSession(binary);
    await session.navigate('app://localhost/index.html');
  });

  afterAll(async () => {
    await session?.close().catch(() => undefined);
    await driver?.stop();
    await stopProcessAndWait(service);
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it("reaches the stand-in's media CDN through the media scheme", async () => {
    const answer = await session.run<{ status: number; head: string }>(`
      const res = await fetch('media://localhost/docs/slide-tong-quan-vi-mach.pdf', { headers: { Range: 'bytes=0-4' } });
      return { status: res.status, head: await res.text() };
    `);
    expect(answer).toEqual({ status: 206, head: '%PDF-' });
  });
});
