// Drives the shell through WebKitWebDriver's HTTP WebDriver API with fetch.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { beforeEach } from 'vitest';

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(port));
    });
  });
}

/**
 * What a shell under test sees: the test display, data and cache folders of its own under
 * `work`, no accessibility bus, and whatever `extra` adds.
 */
export function shellEnv(work: string, display: string, extra: NodeJS.ProcessEnv = {}): NodeJS.ProcessEnv {
  return {
    ...process.env,
    DISPLAY: display,
    XDG_DATA_HOME: join(work, 'data'),
    XDG_CACHE_HOME: join(work, 'cache'),
    NO_AT_BRIDGE: '1',
    ...extra,
  };
}

/** A page expression describing where the page is and how the video under `selector` plays. */
export const videoState = (selector: string) => `{ url: location.href,
  text: document.body.innerText.slice(0, 400),
  video: ((v) => v && { readyState: v.readyState, error: v.error && v.error.code, time: v.currentTime })(
    document.querySelector(${JSON.stringify(selector)})) }`;

export class Driver {
  private log = '';

  private constructor(
    private readonly child: ChildProcess,
    readonly base: string,
  ) {
    child.stdout?.on('data', (d: Buffer) => (this.log += d.toString()));
    child.stderr?.on('data', (d: Buffer) => (this.log += d.toString()));
  }

  // `env` is what the shell sees: the driver starts it with its own environment.
  static async start(env: NodeJS.ProcessEnv): Promise<Driver> {
    const port = await freePort();
    const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    const driver = new Driver(child, `http://127.0.0.1:${port}`);
    for (let i = 0; i < 200; i++) {
      if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${driver.log}`);
      try {
        await fetch(`${driver.base}/status`);
        return driver;
      } catch {
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    throw new Error('WebKitWebDriver did not start');
  }

  output(): string {
    return this.log;
  }

  async request<T>(method: string, path: string, body?: unknown): Promise<T> {
    const res = await fetch(`${this.base}${path}`, {
      method,
      headers: body === undefined ? undefined : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = (await res.json()) as { value: T & { error?: string; message?: string } };
    if (!res.ok) throw new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
    return json.value;
  }

  async newSession(binary: string, args: string[] = ['--automation']): Promise<Session> {
    const value = await this.request<{ sessionId: string }>('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    return new Session(this, value.sessionId);
  }

  // The shell the driver started outlives it for a moment; the next driver's shell
  // cannot come up while it is still there, so wait until it is gone.
  async stop(): Promise<void> {
    if (this.child.exitCode === null) this.child.kill('SIGTERM');
    for (let i = 0; i < 100; i++) {
      if (spawnSync('pgrep', ['-f', '/lumora --automation']).status !== 0) return;
      await new Promise((r) => setTimeout(r, 100));
    }
    spawnSync('pkill', ['-KILL', '-f', '/lumora --automation']);
  }
}

/**
 * A file's shell window that is opened anew before the test following a failed one (its
 * retry included): a web process that hung in the engine's media pipeline answers nothing
 * again, so the same window could only fail the same way.
 */
export class ReopenedWindow {
  driver: Driver | undefined;
  private current: Session | undefined;

  constructor(
    private readonly binary: string,
    private readonly env: () => NodeJS.ProcessEnv,
  ) {
    let failure: string | undefined;
    beforeEach(async ({ onTestFailed }) => {
      if (failure !== undefined) {
        // A retry that passes hides why the try before it failed; the run's log keeps it.
        console.log(`${failure}\ndriver and shell output:\n${this.driver?.output().slice(-6000)}`);
        failure = undefined;
        await this.close();
        await this.open();
      }
      onTestFailed(({ task }) => {
        const errors = task.result?.errors?.map((e) => e.message).join('\n');
        failure = `a new window after this failure:\n${errors ?? 'no error recorded'}`;
      });
    });
  }

  get session(): Session {
    if (!this.current) throw new Error('the shell window is not open');
    return this.current;
  }

  async open(): Promise<void> {
    this.driver = await Driver.start(this.env());
    this.current = await this.driver.newSession(this.binary);
  }

  async close(): Promise<void> {
    // A hung window may never answer the close; stopping the driver ends it either way.
    const closed = this.current?.close().catch(() => undefined);
    await Promise.race([closed, new Promise((r) => setTimeout(r, 5_000))]);
    this.current = undefined;
    await this.driver?.stop();
    this.driver = undefined;
  }
}

export class Session {
  constructor(
    private readonly driver: Driver,
    readonly id: string,
  ) {}

  navigate(url: string): Promise<unknown> {
    return this.driver.request('POST', `/session/${this.id}/url`, { url });
  }

  url(): Promise<string> {
    return this.driver.request('GET', `/session/${this.id}/url`);
  }

  title(): Promise<string> {
    return this.driver.request('GET', `/session/${this.id}/title`);
  }

  // `body` runs as an async function in the page; its result comes back.
  run<T>(body: string, ...args: unknown[]): Promise<T> {
    const script = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1))
        .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.message || error) }));`;
    return this.driver
      .request<{ ok: boolean; value: T; error: string }>('POST', `/session/${this.id}/execute/async`, { script, args })
      .then((r) => {
        if (!r.ok) throw new Error(`page script failed: ${r.error}`);
        return r.value;
      });
  }

  /**
   * Polls `expression` in the page (each poll its own short script) until it is truthy and
   * returns its value; on giving up, the error carries what `state` reads from the page.
   */
  async waitFor<T>(
    expression: string,
    what: string,
    { tries = 150, state = 'location.href + " " + document.body.innerText.slice(0, 300)' } = {},
  ): Promise<T> {
    for (let i = 0; i < tries; i++) {
      const value = await this.run<T | null>(`return (${expression}) || null;`);
      if (value) return value;
      await new Promise((r) => setTimeout(r, 200));
    }
    const last = await this.run<unknown>(`return ${state};`);
    throw new Error(`gave up waiting for ${what}; page: ${JSON.stringify(last)}`);
  }

  /** Moves the page's router to `path` the way an in-app link would. */
  goTo(path: string): Promise<unknown> {
    return this.run(
      `history.pushState({}, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`,
      path,
    );
  }

  /**
   * Opens the app with `signedIn` as the stored session in the learner's space, and
   * collects what the page logs as errors in `window.__errors`.
   */
  async openSignedInLearner(signedIn: unknown): Promise<void> {
    await this.navigate('app://localhost/index.html');
    await this.run(
      `localStorage.setItem('lumora.session', JSON.stringify(arguments[0]));
       localStorage.setItem('lumora.space', JSON.stringify({ mode: 'personal' }));`,
      signedIn,
    );
    await this.run('window.__previousDocument = true;');
    await this.navigate('app://localhost/index.html');
    // The driver may answer before the new document has replaced the old one:
    // hooks installed too early would vanish with it.
    for (let i = 0; i < 100; i++) {
      const fresh = await this.run<boolean>(
        `return !window.__previousDocument && document.readyState === 'complete';`,
      ).catch(() => false);
      if (fresh) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    await this.run(`
      window.__errors = [];
      const original = console.error.bind(console);
      console.error = (...args) => { window.__errors.push(args.map(String).join(' ')); original(...args); };
    `);
  }

  screenshot(): Promise<string> {
    return this.driver.request('GET', `/session/${this.id}/screenshot`);
  }

  close(): Promise<unknown> {
    return this.driver.request('DELETE', `/session/${this.id}`);
  }
}
