// The built page (web/dist, made by `make web`) behind Vite's preview server on
// 127.0.0.1:4175. Each test file gets its own freshly seeded stand-in service
// (fresh-service.ts), so one file's sign-ins, attempts and password changes
// never leak into another's.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { preview, type PreviewServer } from 'vite';
import { repoRoot } from '../support/processes';

export const pageOrigin = 'http://127.0.0.1:4175';

let server: PreviewServer | undefined;

export async function setup(): Promise<void> {
  if (!existsSync(join(repoRoot, 'web/dist/index.html'))) {
    throw new Error('web/dist is missing: run `make web` first');
  }
  server = await preview({
    configFile: join(repoRoot, 'vite.config.ts'),
    logLevel: 'warn',
    preview: { port: 4175, strictPort: true, host: '127.0.0.1' },
  });
}

export async function teardown(): Promise<void> {
  await server?.close();
}
