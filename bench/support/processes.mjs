// Processes a bench starts and must leave nothing of behind.
//
//   freePort()                → a free TCP port on 127.0.0.1
//   descendants(pid)          → [pid, ...every process below it] (read from /proc)
//   killTree(pid)             → SIGKILL to the process and everything below it, deepest first
//   startXvfb()               → { display, stop() }: a private X display (or $DISPLAY when set)
//   startSessionBus()         → { address, stop() }: a D-Bus session bus of the bench's own
//   onExit(fn)                → runs fn once when the bench ends, also on SIGINT/SIGTERM or a throw
//   runBench(name, main)      → runs the bench's async main and exits 0, or 1 with the error under `name`
//   sleep(ms)
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:net';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export function descendants(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const out = [pid];
  for (let i = 0; i < out.length; i++) {
    for (const [child, parent] of parents) if (parent === out[i]) out.push(child);
  }
  return out;
}

export function killTree(pid) {
  if (pid === undefined) return;
  for (const p of descendants(pid).reverse()) {
    try {
      process.kill(p, 'SIGKILL');
    } catch {
      // already gone
    }
  }
}

export async function startXvfb() {
  if (process.env.DISPLAY) return { display: process.env.DISPLAY, stop() {} };
  for (let n = 250 + (process.pid % 50); n < 400; n++) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const x = spawn('Xvfb', [`:${n}`, '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'], {
      stdio: 'ignore',
    });
    for (let i = 0; i < 100 && x.exitCode === null; i++) {
      if (existsSync(`/tmp/.X11-unix/X${n}`))
        return { display: `:${n}`, stop: () => killTree(x.pid) };
      await sleep(50);
    }
    killTree(x.pid);
  }
  throw new Error('no free X display');
}

// Without a bus of its own, the engine's accessibility bridge autolaunches one tied to the
// display, and that bus and its launcher outlive the run; ending this one ends what it started.
export async function startSessionBus() {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    detached: true,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    bus.stdout.on('data', (d) => {
      text += d.toString();
      if (text.includes('\n')) resolve(text.trim());
    });
    bus.on('exit', () => reject(new Error('dbus-daemon ended before giving its address')));
  });
  return { address, stop: () => killTree(bus.pid) };
}

const exitHooks = [];
let hooked = false;

export function onExit(fn) {
  exitHooks.push(fn);
  if (hooked) return;
  hooked = true;
  const runAll = () => {
    while (exitHooks.length) {
      try {
        exitHooks.pop()();
      } catch {
        // keep cleaning up the rest
      }
    }
  };
  process.on('exit', runAll);
  for (const signal of ['SIGINT', 'SIGTERM']) {
    process.on(signal, () => {
      runAll();
      process.exit(130);
    });
  }
}

export function runBench(name, main) {
  main().then(
    () => process.exit(0),
    (error) => {
      console.error(`${name}: ${error.stack ?? error}`);
      process.exit(1);
    },
  );
}
