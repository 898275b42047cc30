// The built page (web/dist) in Debian's Chromium, driven by playwright-core, for benches.
//
//   serveDist()                      → { origin, close() }: web/dist over loopback HTTP on a free
//       port, unknown paths answered with index.html (client-side routes). Pass `origin` to
//       startStandIn({ origins: [origin] }) so the service accepts the page's calls.
//   launchChromium({ args? })        → playwright Browser (headless, no network beyond loopback);
//       closed by the bench's exit hook as well.
//   openSignedIn(browser, { pageOrigin, standIn, session, path, space?, viewport? }) → Page
//       a fresh context with `session` stored as signed in (space: { mode: 'personal' } unless
//       given), at `path`. Calls the page makes to 127.0.0.1:3006 (the service address built
//       into the page) go to `standIn` when it listens elsewhere.
//   throttleCpu(page, rate)          → CDP Emulation.setCPUThrottlingRate (4 ≈ a busy machine).
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { chromium } from 'playwright-core';
import { onExit } from './processes.mjs';
import { repoRoot } from './standIn.mjs';

const dist = join(repoRoot, 'web/dist');
const BUILT_SERVICE = 'http://127.0.0.1:3006';
const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
};

export function serveDist() {
  if (!existsSync(join(dist, 'index.html'))) throw new Error('web/dist is missing: run `make web`');
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = normalize(join(dist, path));
    if (!file.startsWith(dist + '/') || !existsSync(file) || !extname(file)) {
      file = join(dist, 'index.html');
    }
    res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      const close = () => server.close();
      onExit(close);
      resolve({ origin: `http://127.0.0.1:${server.address().port}`, close });
    }),
  );
}

export async function launchChromium({ args = [] } = {}) {
  const browser = await chromium.launch({
    executablePath: process.env.LUMORA_CHROMIUM ?? '/usr/bin/chromium',
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...args,
    ],
  });
  const pid = browser.process?.()?.pid;
  onExit(() => {
    if (pid) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // closed already
      }
    }
  });
  return browser;
}

export async function openSignedIn(
  browser,
  { pageOrigin, standIn, session, path, space = { mode: 'personal' }, viewport },
) {
  const context = await browser.newContext({ viewport: viewport ?? { width: 1400, height: 960 } });
  if (standIn.origin !== BUILT_SERVICE) {
    await context.route(`${BUILT_SERVICE}/**`, (route) =>
      route.continue({ url: standIn.origin + route.request().url().slice(BUILT_SERVICE.length) }),
    );
  }
  const page = await context.newPage();
  await page.goto(`${pageOrigin}/login`);
  await page.evaluate(
    ([s, sp]) => {
      localStorage.setItem('lumora.session', JSON.stringify(s));
      localStorage.setItem('lumora.space', JSON.stringify(sp));
    },
    [session, space],
  );
  await page.goto(`${pageOrigin}${path}`);
  return page;
}

export async function throttleCpu(page, rate) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  return cdp;
}
