// Runs in every end-to-end file: a stand-in service seeded anew on 127.0.0.1:3006
// (the address the built page talks to) for this file alone.
import type { ChildProcess } from 'node:child_process';
import { afterAll, beforeAll } from 'vitest';
import { startDevService, stopProcessAndWait } from '../support/processes';

let service: ChildProcess | undefined;

beforeAll(async () => {
  service = await startDevService(3006);
});

afterAll(async () => {
  await stopProcessAndWait(service);
});
