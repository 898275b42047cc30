// The shell needs an X display: use the caller's, or start a private Xvfb.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import type { TestProject } from 'vitest/node';

declare module 'vitest' {
  export interface ProvidedContext {
    display: string;
  }
}

let xvfb: ChildProcess | undefined;

async function startXvfb(): Promise<string> {
  for (let n = 90 + (process.pid % 50); n < 200; n++) {
    if (existsSync(`/tmp/.X${n}-lock`) || existsSync(`/tmp/.X11-unix/X${n}`)) continue;
    const child = spawn('Xvfb', [`:${n}`, '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    for (let i = 0; i < 100 && child.exitCode === null; i++) {
      if (existsSync(`/tmp/.X11-unix/X${n}`)) {
        xvfb = child;
        return `:${n}`;
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    child.kill();
  }
  throw new Error('could not start Xvfb');
}

export async function setup(project: TestProject): Promise<void> {
  const display = process.env.DISPLAY || (await startXvfb());
  project.provide('display', display);
}

export async function teardown(): Promise<void> {
  xvfb?.kill();
}
