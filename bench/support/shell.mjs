// The shell (build/lumora) under a private Xvfb, driven through WebKitWebDriver, for benches.
// Its page talks to the service address built into it (127.0.0.1:3006).
//
//   startShell({ binary? }) → shell
//     shell.run(body, ...args)  runs `body` as an async function in the page (arguments via
//                               `args`), resolves with its result
//     shell.navigate(url)
//     shell.openSignedIn(session, path, space = { mode: 'personal' })
//                               stores the session, reloads, moves the router to `path`
//     shell.waitFor(expression, what, timeoutMs = 30000)  polls a page expression until truthy
//     shell.stop()              ends the session and every process started here (driver, shell,
//                               web processes, bus, Xvfb) and removes its data directories
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freePort, killTree, onExit, sleep, startSessionBus, startXvfb } from './processes.mjs';
import { repoRoot } from './standIn.mjs';

export async function startShell({ binary = join(repoRoot, 'build/lumora') } = {}) {
  if (!existsSync(binary)) throw new Error(`${binary} is missing: run \`make shell\``);
  const work = mkdtempSync(join(tmpdir(), 'lumora-bench-shell-'));
  const x = await startXvfb();
  const bus = await startSessionBus();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env: {
      ...process.env,
      DISPLAY: x.display,
      DBUS_SESSION_BUS_ADDRESS: bus.address,
      XDG_DATA_HOME: join(work, 'data'),
      XDG_CACHE_HOME: join(work, 'cache'),
      NO_AT_BRIDGE: '1',
    },
    stdio: 'ignore',
  });
  let stopped = false;
  const stopAll = () => {
    if (stopped) return;
    stopped = true;
    killTree(driver.pid);
    bus.stop();
    x.stop();
    rmSync(work, { recursive: true, force: true });
  };
  onExit(stopAll);
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i++) {
    if (driver.exitCode !== null || i > 200) {
      stopAll();
      throw new Error('WebKitWebDriver did not start');
    }
    try {
      await fetch(`${base}/status`);
      break;
    } catch {
      await sleep(50);
    }
  }
  const request = async (method, path, body) => {
    const res = await fetch(`${base}${path}`, {
      method,
      headers: body === undefined ? undefined : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
    return json.value;
  };
  const { sessionId } = await request('POST', '/session', {
    capabilities: {
      alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } },
    },
  });
  const at = `/session/${sessionId}`;
  // Bench scenarios run for minutes inside one script.
  await request('POST', `${at}/timeouts`, { script: 600_000 });

  const shell = {
    navigate: (url) => request('POST', `${at}/url`, { url }),
    async run(body, ...args) {
      const script = `const done = arguments[arguments.length - 1];
        (async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1))
          .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.message || error) }));`;
      const r = await request('POST', `${at}/execute/async`, { script, args });
      if (!r.ok) throw new Error(`page script failed: ${r.error}`);
      return r.value;
    },
    async waitFor(expression, what, timeoutMs = 30000) {
      const until = Date.now() + timeoutMs;
      while (Date.now() < until) {
        const value = await shell.run(`return (${expression}) || null;`).catch(() => null);
        if (value) return value;
        await sleep(100);
      }
      throw new Error(`shell: gave up waiting for ${what}`);
    },
    async openSignedIn(session, path, space = { mode: 'personal' }) {
      await shell.navigate('app://localhost/index.html');
      await shell.run(
        `localStorage.setItem('lumora.session', JSON.stringify(args[0]));
         localStorage.setItem('lumora.space', JSON.stringify(args[1]));
         window.__previousDocument = true;`,
        session,
        space,
      );
      await shell.navigate('app://localhost/index.html');
      await shell.waitFor(
        `!window.__previousDocument && document.readyState === 'complete'`,
        'the signed-in page',
      );
      await shell.run(
        `history.pushState({}, '', args[0]); dispatchEvent(new PopStateEvent('popstate'));`,
        path,
      );
    },
    async stop() {
      await request('DELETE', at).catch(() => undefined);
      await sleep(300);
      stopAll();
    },
  };
  return shell;
}
