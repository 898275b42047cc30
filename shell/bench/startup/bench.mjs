// See run.sh. Needs a development build of the shell (it injects the timing probe named by
// LUMORA_BENCH_PROBE), the built page, Xvfb and chromium.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { descendants, startSessionBus, startXvfb } from '../../../bench/support/processes.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const root = resolve(here, '../../..');
const binary = resolve(process.argv[2] ?? join(root, 'build/lumora'));
// The page the shell embeds; Chromium must be served the same build.
const dist = resolve(process.env.STARTUP_DIST ?? join(root, 'web/dist'));
const probePath = join(here, 'probe.js');
const probe = readFileSync(probePath, 'utf8');
const RUNS = Number(process.env.STARTUP_RUNS ?? 5);
const SETTLE_MS = 2000;
const MARKS = ['paint', 'interactive', 'load'];
// Printed with STARTUP_VERBOSE only: where the time before the first paint goes.
const STEPS = ['navigation', 'scripts'];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const wallNow = () => performance.timeOrigin + performance.now();
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// Shell configurations: name → extra environment. STARTUP_CONFIGS (JSON) replaces the default,
// e.g. '{"shell":{},"shell (engine default renderer)":{"LUMORA_RENDERING":"default"}}'; a
// "binary" entry runs another build of the shell in that configuration (before/after a change).
const shellConfigs = process.env.STARTUP_CONFIGS ? JSON.parse(process.env.STARTUP_CONFIGS) : { shell: {} };

for (const [what, path] of [['shell', binary], ['page', join(dist, 'index.html')]]) {
  if (!existsSync(path)) {
    console.error(`startup bench: ${what} missing at ${path}`);
    process.exit(1);
  }
}

// The page over loopback HTTP for Chromium, with the probe ahead of the page's own scripts;
// the probe posts its marks back here.
function serveDist(onMark) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.zip': 'application/zip' };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path === '/__probe') {
      let body = '';
      req.on('data', (d) => (body += d));
      req.on('end', () => {
        try { onMark(JSON.parse(body)); } catch {}
        res.end();
      });
      return;
    }
    const file = normalize(join(dist, path === '/' ? 'index.html' : path));
    if (!file.startsWith(dist) || !existsSync(file)) return res.writeHead(404).end();
    let body = readFileSync(file);
    if (file.endsWith('index.html')) body = body.toString().replace('<head>', `<head><script>${probe}</script>`);
    res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' }).end(body);
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

function pssMiB(pid) {
  let kib = 0;
  for (const p of descendants(pid)) {
    try {
      const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${p}/smaps_rollup`, 'utf8'));
      if (m) kib += Number(m[1]);
    } catch {}
  }
  return kib / 1024;
}

function killTree(child) {
  try { process.kill(-child.pid, 'SIGKILL'); } catch { child.kill('SIGKILL'); }
}

// One start: marks in ms from the spawn, then the summed PSS once the window has idled.
async function measure(start) {
  const bus = await startSessionBus();
  const marks = {};
  let wake = () => {};
  const onMark = ({ name, at }) => {
    if ([...MARKS, ...STEPS].includes(name) && !(name in marks)) marks[name] = at;
    wake();
  };
  const t0 = wallNow();
  const child = start(bus.address, onMark);
  try {
    const deadline = Date.now() + 60000;
    while (!('interactive' in marks && 'load' in marks && 'paint' in marks)) {
      if (Date.now() > deadline) throw new Error(`no ${MARKS.filter((m) => !(m in marks)).join(', ')} within 60 s`);
      await new Promise((r) => { wake = r; setTimeout(r, 250); });
    }
    await sleep(SETTLE_MS);
    const pss = pssMiB(child.pid);
    return { ...Object.fromEntries([...MARKS, ...STEPS].map((m) => [m, marks[m] - t0])), pss };
  } finally {
    killTree(child);
    bus.stop();
    await sleep(300);
  }
}

function startShell({ binary: other, ...env }) {
  return (bus, onMark) => {
    const child = spawn(other ? resolve(other) : binary, [], { env: { ...env, DBUS_SESSION_BUS_ADDRESS: bus }, detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
    let text = '';
    child.stderr.on('data', (d) => {
      text += d.toString();
      let nl;
      while ((nl = text.indexOf('\n')) >= 0) {
        const line = text.slice(0, nl);
        text = text.slice(nl + 1);
        if (line.startsWith('lumora: probe ')) {
          try { onMark(JSON.parse(line.slice('lumora: probe '.length))); } catch {}
        }
      }
    });
    return child;
  };
}

async function main() {
  const x = await startXvfb();
  let chromiumMark = () => {};
  const server = await serveDist((mark) => chromiumMark(mark));
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const results = Object.fromEntries([...Object.keys(shellConfigs), 'chromium --app'].map((name) => [name, []]));
  try {
    // Runs alternate between the browsers so that a busy moment of the machine falls on both.
    for (let i = 0; i < RUNS; i++) {
      for (const [name, extra] of Object.entries(shellConfigs)) {
        const home = mkdtempSync(join(tmpdir(), 'lumora-bench-'));
        const env = { ...process.env, DISPLAY: x.display, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), LUMORA_BENCH_PROBE: probePath, NO_AT_BRIDGE: '1', ...extra };
        delete env.GSK_RENDERER;
        try {
          results[name].push(await measure(startShell(env)));
        } finally {
          rmSync(home, { recursive: true, force: true });
        }
      }
      const home = mkdtempSync(join(tmpdir(), 'lumora-bench-chromium-'));
      try {
        results['chromium --app'].push(await measure((bus, onMark) => {
          chromiumMark = onMark;
          return spawn('chromium', ['--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-extensions', `--user-data-dir=${home}`, '--window-size=1400,960', `--app=${url}`],
            { env: { ...process.env, DISPLAY: x.display, DBUS_SESSION_BUS_ADDRESS: bus }, detached: true, stdio: 'ignore' });
        }));
      } finally {
        rmSync(home, { recursive: true, force: true });
      }
    }
  } finally {
    server.close();
    x.stop();
  }
  const summary = (runs) => Object.fromEntries([...MARKS, 'pss'].map((k) => [k, median(runs.map((r) => r[k]))]));
  const base = summary(results['chromium --app']);
  console.log(`startup bench: medians of ${RUNS} alternating runs, ms from process start; PSS summed over the process tree ${SETTLE_MS} ms after the sign-in form took input`);
  const ratio = (v, b) => `x${(v / b).toFixed(2)}`;
  for (const [name, runs] of Object.entries(results)) {
    const s = summary(runs);
    const cells = MARKS.map((m) => `${m} ${s[m].toFixed(0).padStart(5)} ms (${ratio(s[m], base[m])})`);
    console.log(`${name.padEnd(16)} ${cells.join('  ')}  PSS ${s.pss.toFixed(0).padStart(4)} MiB (${ratio(s.pss, base.pss)})`);
  }
  if (process.env.STARTUP_VERBOSE) {
    for (const [name, runs] of Object.entries(results)) {
      const s = summary(runs);
      console.log(`${name.padEnd(16)} ${STEPS.map((m) => `${m} ${median(runs.map((r) => r[m])).toFixed(0)} ms`).join('  ')}`);
    }
  }
}

main().catch((e) => {
  console.error(`startup bench: ${e.message}`);
  process.exit(1);
});
