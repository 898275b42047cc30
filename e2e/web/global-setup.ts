// The built page (web/dist, made by `make web`) behind Vite's preview server on
// 127.0.0.1:4175, talking to a fresh stand-in service on 127.0.0.1:3006.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { preview, type PreviewServer } from 'vite';
import type { ChildProcess } from 'node:child_process';
import { repoRoot, startDevService, stopProcess } from '../support/processes';

export const pageOrigin = 'http://127.0.0.1:4175';

let service: ChildProcess | undefined;
let server: PreviewServer | undefined;

export async function setup(): Promise<void> {
  if (!existsSync(join(repoRoot, 'web/dist/index.html'))) {
    throw new Error('web/dist is missing: run `make web` first');
  }
  service = await startDevService(3006);
  server = await preview({
    configFile: join(repoRoot, 'vite.config.ts'),
    logLevel: 'warn',
    preview: { port: 4175, strictPort: true, host: '127.0.0.1' },
  });
}

export async function teardown(): Promise<void> {
  await server?.close();
  stopProcess(service);
}
