// A learner signs in with the keyboard in the shell's own window (no driver:
// the web view and its storage are the ones users get), the shell stops and
// starts again on the same data folder, and the learner is still signed in
// with the same device identity.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, expect, inject, it } from 'vitest';
import { latestSignInCode } from '../support/api';
import { startDevService, stopProcessAndWait } from '../support/processes';

const here = dirname(fileURLToPath(import.meta.url));
const binary = process.env.LUMORA_SHELL_BINARY ?? resolve(here, '../../build/lumora');
const learner = 'hocvien.an@lumora.vn';
// Where the e-mail field sits in the window at its configured size.
const emailField = { x: 1018, y: 407 };

interface LoggedRequest {
  method: string;
  url: string;
  status?: number;
}

let work: string;
let service: ChildProcess | undefined;
let shell: ChildProcess | undefined;
// The stand-in's request log: method, path and status of every call.
const requests = new Map<string, LoggedRequest>();

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const dataDir = () => join(work, 'data', 'vn.lumora.desktop');

function env(): NodeJS.ProcessEnv {
  return {
    ...process.env,
    DISPLAY: inject('display'),
    XDG_DATA_HOME: join(work, 'data'),
    XDG_CACHE_HOME: join(work, 'cache'),
    NO_AT_BRIDGE: '1',
    LUMORA_REPORT_LOAD: '1',
  };
}

function xdo(...args: string[]): string {
  return execFileSync('xdotool', args, { env: env(), encoding: 'utf8' }).trim();
}

async function until<T>(probe: () => T | undefined | false, what: string): Promise<T> {
  for (let i = 0; i < 300; i++) {
    const found = probe();
    if (found) return found;
    await sleep(100);
  }
  throw new Error(`gave up waiting for ${what}`);
}

function followRequestLog(child: ChildProcess): void {
  let pending = '';
  child.stdout?.on('data', (chunk: Buffer) => {
    const lines = (pending + chunk.toString()).split('\n');
    pending = lines.pop() ?? '';
    for (const line of lines) {
      if (!line.startsWith('{')) continue;
      const entry = JSON.parse(line) as {
        reqId?: string;
        req?: { method: string; url: string };
        res?: { statusCode: number };
      };
      if (!entry.reqId) continue;
      if (entry.req) requests.set(entry.reqId, { method: entry.req.method, url: entry.req.url });
      const known = requests.get(entry.reqId);
      if (entry.res && known) known.status = entry.res.statusCode;
    }
  });
}

async function startShell(): Promise<string> {
  const child = spawn(binary, [], { env: env(), stdio: ['ignore', 'ignore', 'pipe'] });
  shell = child;
  let log = '';
  child.stderr?.on('data', (d: Buffer) => (log += d.toString()));
  await until(() => {
    if (child.exitCode !== null) throw new Error(`the shell exited: ${log}`);
    return log.includes('lumora: page loaded');
  }, 'the page to load');
  return until(
    () => xdo('search', '--onlyvisible', '--pid', String(child.pid)).split('\n')[0],
    'the window',
  );
}

// The shell does not catch SIGTERM: this ends it abruptly, a harder stop than
// closing the window, so what survives it survives a crash too.
async function stopShell(): Promise<void> {
  const child = shell;
  if (!child || child.exitCode !== null) return;
  const exited = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  await exited;
}

function filesUnder(dir: string): string[] {
  if (!existsSync(dir)) return [];
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}

// The engine keeps local storage in SQLite (keys in UTF-8, values in UTF-16).
function storedOnDisk(key: string): boolean {
  const forms = [Buffer.from(key, 'utf8'), Buffer.from(key, 'utf16le')];
  return filesUnder(join(dataDir(), 'webview', 'storage')).some((file) => {
    const bytes = readFileSync(file);
    return forms.some((form) => bytes.includes(form));
  });
}

function deviceIdOnDisk(): string {
  const file = join(dataDir(), 'device.json');
  return (JSON.parse(readFileSync(file, 'utf8')) as { deviceId: string }).deviceId;
}

beforeAll(async () => {
  if (!existsSync(binary)) throw new Error(`${binary} is missing: build the shell first`);
  work = mkdtempSync(join(tmpdir(), 'lumora-restart-e2e-'));
  // The test follows the stand-in's request log.
  service = await startDevService(3006, { LUMORA_DEV_SERVICE_LOG: '1' });
  followRequestLog(service);
});

afterAll(async () => {
  await stopShell();
  await stopProcessAndWait(service);
  if (work) rmSync(work, { recursive: true, force: true });
});

it('keeps the learner signed in and the device identity across a restart', async () => {
  const window = await startShell();
  // The form may still be mounting when the page reports its load: type again
  // until the service sees the password step.
  const passwordSent = () =>
    [...requests.values()].some(
      (r) => r.method === 'POST' && r.url === '/api/v1/auth/sessions' && r.status === 200,
    );
  for (let attempt = 0; attempt < 10 && !passwordSent(); attempt++) {
    xdo('mousemove', '--window', window, String(emailField.x), String(emailField.y), 'click', '1');
    xdo('key', 'ctrl+a');
    xdo('type', '--delay', '20', learner);
    xdo('key', 'Tab', 'ctrl+a');
    xdo('type', '--delay', '20', 'Lumora@123');
    xdo('key', 'Return');
    // Typing again once the code screen is up would press its resend button: give a slow
    // service (a loaded machine hashes passwords slowly) time to answer first.
    for (let i = 0; i < 150 && !passwordSent(); i++) await sleep(100);
  }
  expect(passwordSent()).toBe(true);
  const code = await latestSignInCode(learner);
  expect(code).toMatch(/^\d{6}$/);
  // The code screen focuses its box once it has mounted; digits typed before
  // that are lost, so clear and type again until the service sees the code.
  const codeAccepted = () =>
    [...requests.values()].some(
      (r) => r.url === '/api/v1/auth/sessions/verify-otp' && r.status === 200,
    );
  for (let attempt = 0; attempt < 4 && !codeAccepted(); attempt++) {
    await sleep(1000);
    xdo('key', '--delay', '20', ...Array<string>(6).fill('BackSpace'));
    xdo('type', '--delay', '50', code);
    for (let i = 0; i < 150 && !codeAccepted(); i++) await sleep(100);
  }
  await until(codeAccepted, 'the code to be accepted');
  await until(() => storedOnDisk('lumora.session'), 'the session to reach the disk');
  const deviceBefore = deviceIdOnDisk();
  expect(deviceBefore).toMatch(/^[0-9a-f-]{36}$/);
  await stopShell();

  const before = new Set(requests.keys());
  await startShell();
  const secondRun = () => [...requests.entries()].filter(([id]) => !before.has(id)).map(([, r]) => r);
  // Only a stored session can make the service answer the learner's own profile.
  await until(
    () => secondRun().some((r) => r.method === 'GET' && r.url === '/api/v1/me' && r.status === 200),
    "the learner's profile after the restart",
  );
  expect(secondRun().filter((r) => r.url.startsWith('/api/v1/auth/'))).toEqual([]);
  expect(deviceIdOnDisk()).toBe(deviceBefore);
});
