import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    root: new URL('.', import.meta.url).pathname,
    include: ['**/*.e2e.ts'],
    environment: 'node',
    globalSetup: ['./global-setup.ts'],
    testTimeout: 90_000,
    hookTimeout: 90_000,
    fileParallelism: false,
    // Real windows and media on a shared two-core machine: a test that stalls once is
    // tried again rather than failing the whole run.
    retry: 2,
    // A screen fetched and parsed cold in a fresh browser context can take more than a second
    // on a busy runner; a poll waits for what it expects about as long as a locator does.
    expect: { poll: { timeout: 15_000 } },
  },
});
