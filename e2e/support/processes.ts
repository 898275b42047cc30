// Starting and stopping the real pieces an end-to-end run needs: the stand-in
// service as a child process and the built page behind Vite's preview server.
import { spawn, type ChildProcess } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { dirname, resolve } from 'node:path';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export async function waitForHttp(
  url: string,
  child?: ChildProcess,
  attempts = 300,
): Promise<void> {
  for (let i = 0; i < attempts; i++) {
    if (child && child.exitCode !== null)
      throw new Error(`${url}: process exited with ${child.exitCode}`);
    try {
      const res = await fetch(url);
      if (res.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${url} did not answer`);
}

export async function assertPortFree(port: number): Promise<void> {
  try {
    await fetch(`http://127.0.0.1:${port}/`);
  } catch {
    return;
  }
  throw new Error(
    `port ${port} is taken: stop whatever listens there (a running 'make dev-service'?)`,
  );
}

export async function startDevService(
  port: number,
  env: Record<string, string> = {},
): Promise<ChildProcess> {
  await assertPortFree(port);
  const child = spawn('npx', ['--no-install', 'tsx', 'dev-service/src/main.ts'], {
    cwd: repoRoot,
    env: { ...process.env, LUMORA_DEV_SERVICE_PORT: String(port), ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  let log = '';
  child.stdout?.on('data', (d: Buffer) => (log += d.toString()));
  child.stderr?.on('data', (d: Buffer) => (log += d.toString()));
  try {
    await waitForHttp(`http://127.0.0.1:${port}/api/v1/health`, child);
  } catch (err) {
    stopProcess(child);
    throw new Error(`stand-in service failed to start: ${String(err)}\n${log}`, { cause: err });
  }
  return child;
}

export function stopProcess(child: ChildProcess | undefined): void {
  if (!child || child.exitCode !== null || child.pid === undefined) return;
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    child.kill('SIGTERM');
  }
}

/** Stops the process group and resolves once the process is gone (its ports free again). */
export async function stopProcessAndWait(child: ChildProcess | undefined): Promise<void> {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  stopProcess(child);
  const timer = setTimeout(() => {
    try {
      if (child.pid !== undefined) process.kill(-child.pid, 'SIGKILL');
    } catch {
      child.kill('SIGKILL');
    }
  }, 5_000);
  await exited;
  clearTimeout(timer);
}
