// The stand-in as `make run` starts it: what its console shows, and the development update
// server next to it.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:https';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cdnPaths } from '../src/cdn/assets.js';
import { readConfig, REPO_ROOT } from '../src/config.js';
import { DEMO_PASSWORD } from '../src/store/seed.js';
import { ensureSigningKey, updateKeyPaths } from '../src/updates/minisign.js';
import { DEVICE } from './harness.js';

interface Running {
  child: ChildProcess;
  output: () => string;
  port: number;
  updatesPort: number;
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(port));
    });
  });
}

async function start(env: Record<string, string>): Promise<Running> {
  const port = await freePort();
  const child = spawn('npx', ['--no-install', 'tsx', 'dev-service/src/main.ts'], {
    cwd: REPO_ROOT,
    env: {
      ...process.env,
      LUMORA_DEV_SERVICE_PORT: String(port),
      LUMORA_DEV_CDN_PORT: '0',
      LUMORA_DEV_UPDATE_PORT: '0',
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let text = '';
  child.stdout!.on('data', (d: Buffer) => (text += d.toString()));
  child.stderr!.on('data', (d: Buffer) => (text += d.toString()));
  for (let i = 0; i < 600 && !text.includes('[service]'); i++) {
    if (child.exitCode !== null) throw new Error(`the stand-in exited: ${text}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  const updatesPort = Number(/\[updates\] https:\/\/127\.0\.0\.1:(\d+)\//.exec(text)?.[1]);
  if (!updatesPort) throw new Error(`no update server: ${text}`);
  return { child, output: () => text, port, updatesPort };
}

async function stop(running: Running | undefined): Promise<void> {
  if (!running || running.child.exitCode !== null) return;
  const exited = new Promise((r) => running.child.once('exit', r));
  running.child.kill('SIGTERM');
  await exited;
}

async function signIn(running: Running, email: string): Promise<void> {
  const res = await fetch(`http://127.0.0.1:${running.port}/api/v1/auth/sessions`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ email, password: DEMO_PASSWORD, ...DEVICE }),
  });
  expect(res.status).toBe(200);
}

/** A GET that trusts only the development CA, as a development shell does. */
function getTrusted(port: number, path: string): Promise<{ status: number; body: Buffer }> {
  const ca = readFileSync(join(cdnPaths(readConfig({}).cdnDir).tls, 'ca.pem'));
  return new Promise((resolve, reject) => {
    request({ host: '127.0.0.1', port, path, ca }, (res) => {
      const chunks: Buffer[] = [];
      res.on('data', (c: Buffer) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode!, body: Buffer.concat(chunks) }));
    })
      .on('error', reject)
      .end();
  });
}

const currentVersion = (): string =>
  (
    JSON.parse(readFileSync(join(REPO_ROOT, 'config/settings.json'), 'utf8')) as {
      settings: { version: { development: string } };
    }
  ).settings.version.development;

let quiet: Running | undefined;
let offering: Running | undefined;
let work: string;
const offeredFile = () => join(work, 'lumora-next.AppImage');

// The first start in a fresh checkout makes the CDN's certificates and media.
beforeAll(async () => {
  work = mkdtempSync(join(tmpdir(), 'lumora-stand-in-'));
  writeFileSync(offeredFile(), `#!/bin/sh\necho next release ${Date.now()}\n`);
  [quiet, offering] = await Promise.all([
    start({}),
    start({
      LUMORA_DEV_SERVICE_LOG: '1',
      LUMORA_DEV_OFFER_UPDATE: '1',
      LUMORA_DEV_UPDATE_FILE: offeredFile(),
    }),
  ]);
}, 180_000);
afterAll(async () => {
  await Promise.all([stop(quiet), stop(offering)]);
  rmSync(work, { recursive: true, force: true });
});

describe('console', () => {
  it('shows a mailed code on its own, without a request log by default', async () => {
    await signIn(quiet!, 'hocvien.an@lumora.vn');
    await new Promise((r) => setTimeout(r, 200));
    const lines = quiet!.output().split('\n');
    expect(lines.filter((line) => line.startsWith('{'))).toEqual([]);
    const mail = lines.findIndex((line) =>
      /^\[mail\] sign-in code for hocvien\.an@lumora\.vn: \d{6}$/.test(line),
    );
    expect(mail).toBeGreaterThan(0);
    expect([lines[mail - 1], lines[mail + 1]]).toEqual(['', '']);
  });

  it('logs method, path and status of each request with LUMORA_DEV_SERVICE_LOG=1', async () => {
    await signIn(offering!, 'hocvien.binh@lumora.vn');
    await new Promise((r) => setTimeout(r, 200));
    const entries = offering!
      .output()
      .split('\n')
      .filter((line) => line.startsWith('{'))
      .map((line) => JSON.parse(line) as { req?: { url: string }; res?: { statusCode: number } });
    expect(entries.some((e) => e.req?.url === '/api/v1/auth/sessions')).toBe(true);
    expect(entries.some((e) => e.res?.statusCode === 200)).toBe(true);
  });
});

describe('development update server', () => {
  it('answers that the running version is the newest by default', async () => {
    const reply = await getTrusted(quiet!.updatesPort, '/latest.json');
    expect(reply.status).toBe(200);
    expect(JSON.parse(reply.body.toString())).toMatchObject({
      version: currentVersion(),
      platforms: {},
    });
  });

  it('offers a newer release signed with the development key when asked', async () => {
    const manifest = JSON.parse(
      (await getTrusted(offering!.updatesPort, '/latest.json')).body.toString(),
    ) as { version: string; platforms: Record<string, { url: string; signature: string }> };
    const [major, minor, patch] = currentVersion().split('.').map(Number);
    expect(manifest.version).toBe(`${major}.${minor}.${patch! + 1}`);
    const entry = manifest.platforms['linux-x86_64-appimage']!;
    expect(manifest.platforms['linux-x86_64']).toEqual(entry);

    const url = new URL(entry.url);
    expect(url.origin).toBe(`https://127.0.0.1:${offering!.updatesPort}`);
    const download = await getTrusted(offering!.updatesPort, url.pathname);
    expect(download.body.equals(readFileSync(offeredFile()))).toBe(true);

    // The minisign tool itself checks the signature against the public key the shell is given.
    const file = join(work, 'downloaded');
    writeFileSync(file, download.body);
    writeFileSync(`${file}.minisig`, Buffer.from(entry.signature, 'base64'));
    const keys = updateKeyPaths(readUpdateKeyDir());
    const verdict = execFileSync('minisign', ['-V', '-p', keys.publicKey, '-m', file], {
      encoding: 'utf8',
    });
    expect(verdict).toContain('Signature and comment signature verified');
    const setting = readFileSync(keys.setting, 'utf8').trim();
    expect(Buffer.from(setting, 'base64').toString()).toBe(readFileSync(keys.publicKey, 'utf8'));
    expect(offering!.output()).toContain(keys.setting);
  });
});

describe('development signing key', () => {
  it('is one key when several starts make it at once', async () => {
    const dir = join(work, 'keys');
    const keys = await Promise.all([1, 2, 3, 4].map(() => ensureSigningKey(dir)));
    expect(new Set(keys.map((k) => k.publicKeyBase64)).size).toBe(1);
    expect(readFileSync(updateKeyPaths(dir).setting, 'utf8').trim()).toBe(keys[0]!.publicKeyBase64);
    expect((await ensureSigningKey(dir)).keyId).toEqual(keys[0]!.keyId);
  });
});

function readUpdateKeyDir(): string {
  return join(REPO_ROOT, 'build/dev-updates');
}
