// See run.sh. Needs a development build of the shell (it reports page load
// when LUMORA_REPORT_LOAD is set), web/dist, Xvfb and chromium.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../..');
const binary = resolve(process.argv[2] ?? join(root, 'build/lumora'));
const dist = join(root, 'web/dist');
const RUNS = 3;
const SETTLE_MS = 2000;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

for (const [what, path] of [['shell', binary], ['web/dist', join(dist, 'index.html')]]) {
  if (!existsSync(path)) {
    console.error(`startup bench: ${what} missing at ${path}`);
    process.exit(1);
  }
}

async function display() {
  if (process.env.DISPLAY) return { name: process.env.DISPLAY, stop() {} };
  for (let n = 150; n < 250; n++) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const x = spawn('Xvfb', [`:${n}`, '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    for (let i = 0; i < 100 && !existsSync(`/tmp/.X11-unix/X${n}`); i++) await sleep(50);
    return { name: `:${n}`, stop: () => x.kill() };
  }
  throw new Error('no free X display');
}

// A session bus of the bench's own for each run. Without one, the engine's accessibility
// bridge autolaunches a bus tied to the display, and that bus and its accessibility launcher
// outlive the run; with one, ending it ends everything it started.
async function sessionBus() {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { detached: true, stdio: ['ignore', 'pipe', 'ignore'] });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    bus.stdout.on('data', (d) => {
      text += d.toString();
      if (text.includes('\n')) resolve(text.trim());
    });
    bus.on('exit', () => reject(new Error('dbus-daemon ended before giving its address')));
  });
  return {
    address,
    stop() {
      for (const pid of descendants(bus.pid).reverse()) {
        try { process.kill(pid, 'SIGKILL'); } catch {}
      }
    },
  };
}

// web/dist over loopback HTTP for Chromium; the page reports its load event.
function serveDist(onLoaded) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.zip': 'application/zip' };
  const beacon = `<script>addEventListener('load', () => fetch('/__loaded', { method: 'POST' }));</script>`;
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path === '/__loaded') {
      onLoaded();
      return res.end();
    }
    const file = normalize(join(dist, path === '/' ? 'index.html' : path));
    if (!file.startsWith(dist) || !existsSync(file)) return res.writeHead(404).end();
    let body = readFileSync(file);
    if (file.endsWith('index.html')) body = body.toString().replace('</head>', `${beacon}</head>`);
    res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' }).end(body);
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

function descendants(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      parents.set(Number(entry), ppid);
    } catch {}
  }
  const out = [pid];
  for (let i = 0; i < out.length; i++) for (const [child, parent] of parents) if (parent === out[i]) out.push(child);
  return out;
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

async function measure(start, loaded) {
  const bus = await sessionBus();
  try {
    return await measureOnBus(bus.address, start, loaded);
  } finally {
    bus.stop();
  }
}

async function measureOnBus(busAddress, start, loaded) {
  const t0 = performance.now();
  const child = start(busAddress);
  const ms = await Promise.race([loaded(child).then(() => performance.now() - t0), sleep(60000).then(() => { throw new Error('no page load within 60 s'); })]);
  await sleep(SETTLE_MS);
  const pss = pssMiB(child.pid);
  killTree(child);
  await sleep(300);
  return { ms, pss };
}

async function main() {
  const x = await display();
  let resolveLoad = () => {};
  const server = await serveDist(() => resolveLoad());
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const results = {};
  const configs = {
    'shell (software rendering)': {},
    'shell (engine default renderer)': { LUMORA_RENDERING: 'default' },
  };
  try {
    for (const [name, extra] of Object.entries(configs)) {
      results[name] = [];
      for (let i = 0; i < RUNS; i++) {
        const home = mkdtempSync(join(tmpdir(), 'lumora-bench-'));
        const env = { ...process.env, DISPLAY: x.name, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), LUMORA_REPORT_LOAD: '1', NO_AT_BRIDGE: '1', ...extra };
        delete env.GSK_RENDERER;
        results[name].push(await measure(
          (bus) => spawn(binary, [], { env: { ...env, DBUS_SESSION_BUS_ADDRESS: bus }, detached: true, stdio: ['ignore', 'ignore', 'pipe'] }),
          (child) => new Promise((r) => child.stderr.on('data', (d) => d.toString().includes('lumora: page loaded') && r())),
        ));
        rmSync(home, { recursive: true, force: true });
      }
    }
    results['chromium --app'] = [];
    for (let i = 0; i < RUNS; i++) {
      const home = mkdtempSync(join(tmpdir(), 'lumora-bench-chromium-'));
      results['chromium --app'].push(await measure(
        (bus) => spawn('chromium', ['--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-extensions', `--user-data-dir=${home}`, '--window-size=1400,960', `--app=${url}`],
          { env: { ...process.env, DISPLAY: x.name, DBUS_SESSION_BUS_ADDRESS: bus }, detached: true, stdio: 'ignore' }),
        () => new Promise((r) => { resolveLoad = r; }),
      ));
      rmSync(home, { recursive: true, force: true });
    }
  } finally {
    server.close();
    x.stop();
  }
  const chromium = { ms: median(results['chromium --app'].map((r) => r.ms)), pss: median(results['chromium --app'].map((r) => r.pss)) };
  console.log(`startup bench: medians of ${RUNS}, PSS summed over each process tree ${SETTLE_MS} ms after page load`);
  for (const [name, runs] of Object.entries(results)) {
    const ms = median(runs.map((r) => r.ms));
    const pss = median(runs.map((r) => r.pss));
    console.log(`${name.padEnd(34)} load ${ms.toFixed(0).padStart(6)} ms (x${(ms / chromium.ms).toFixed(2)} of chromium)   PSS ${pss.toFixed(0).padStart(5)} MiB (x${(pss / chromium.pss).toFixed(2)} of chromium)`);
  }
}

main().catch((e) => {
  console.error(`startup bench: ${e.message}`);
  process.exit(1);
});
