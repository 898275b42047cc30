// The stand-in service for a bench: freshly seeded, on loopback, stopped with the bench.
//
//   startStandIn({ port?, origins?, cdnPort? }) → { port, origin, stop() }
//       port: defaults to a free one. The built page (web/dist) and the shell talk to
//       127.0.0.1:3006; a bench that drives the shell passes 3006 (and runs under the
//       machine-wide lock), a Chromium-only bench may use any port (see chromium.mjs).
//       origins: extra page origins the service accepts from a browser (CORS).
//       cdnPort: its local media CDN; a free port unless given (the fixed 3443 of the
//       development build only matters to benches that load question media).
//   signIn(standIn, email, password?) → the session the sign-in screen would store
//       ({ accessToken, refreshToken, user }), password then the mailed code.
//   asOrg(standIn, session, orgId)    → the session bound to an organization (staff calls)
//   api(standIn, session, method, path, body?) → the `data` of the answer; throws on non-2xx.
//       `path` is under /api/v1, e.g. '/question-banks'.
import { spawn } from 'node:child_process';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { freePort, killTree, onExit, sleep } from './processes.mjs';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const DEMO_PASSWORD = 'Lumora@123';

const device = {
  deviceType: 'desktop',
  deviceName: 'Lumora Learning Desktop',
  deviceId: '5f0c9a1e-6b8f-4c1d-9a57-3e2b8c4d7f10',
  location: null,
};

export async function startStandIn({ port, origins = [], cdnPort } = {}) {
  const chosen = port ?? (await freePort());
  const origin = `http://127.0.0.1:${chosen}`;
  try {
    await fetch(`${origin}/`);
    throw new Error(`port ${chosen} is taken (a running 'make dev-service'?)`);
  } catch (error) {
    if (String(error.message).startsWith('port ')) throw error;
  }
  const child = spawn('npx', ['--no-install', 'tsx', 'dev-service/src/main.ts'], {
    cwd: repoRoot,
    env: {
      ...process.env,
      LUMORA_DEV_SERVICE_PORT: String(chosen),
      LUMORA_DEV_SERVICE_ORIGINS: origins.join(','),
      LUMORA_DEV_CDN_PORT: String(cdnPort ?? (await freePort())),
    },
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  const stop = () => killTree(child.pid);
  onExit(stop);
  let log = '';
  child.stdout.on('data', (d) => (log += d.toString()));
  child.stderr.on('data', (d) => (log += d.toString()));
  for (let i = 0; ; i++) {
    if (child.exitCode !== null || i > 600) {
      stop();
      throw new Error(`stand-in service did not start:\n${log}`);
    }
    try {
      if ((await fetch(`${origin}/api/v1/health`)).ok) break;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  return { port: chosen, origin, stop };
}

async function request(standIn, method, path, token, body) {
  const response = await fetch(`${standIn.origin}${path}`, {
    method,
    headers: {
      ...(token ? { authorization: `Bearer ${token}` } : {}),
      ...(body === undefined ? {} : { 'content-type': 'application/json' }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text}`);
  return text ? JSON.parse(text).data : null;
}

export const api = (standIn, session, method, path, body) =>
  request(standIn, method, `/api/v1${path}`, session?.accessToken, body);

export async function signIn(standIn, email, password = DEMO_PASSWORD) {
  await request(standIn, 'POST', '/api/v1/auth/sessions', undefined, {
    email,
    password,
    ...device,
  });
  const query = new URLSearchParams({ email, purpose: 'sign-in' });
  const mails = await request(standIn, 'GET', `/dev/mailbox?${query}`);
  const otp = mails[0]?.code;
  if (!otp) throw new Error(`no sign-in code was mailed to ${email}`);
  return request(standIn, 'POST', '/api/v1/auth/sessions/verify-otp', undefined, {
    email,
    otp,
    ...device,
  });
}

export async function asOrg(standIn, session, orgId) {
  const { accessToken, org, spaces } = await api(standIn, session, 'POST', '/auth/context', {
    orgId,
  });
  return { ...session, accessToken, user: { ...session.user, org, spaces } };
}
