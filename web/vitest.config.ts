import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import type { PageSettings } from './core/settings';

// Fixed settings: tests must not depend on the developer's environment overrides.
const testSettings: PageSettings = {
  serviceBaseUrl: 'http://127.0.0.1:3006/api/v1',
  mediaCdnHost: 'media.lumora.localhost',
  webOrigin: 'https://lumora.vn/',
  geoBaseUrl: 'http://127.0.0.1:3006/dev/geo',
  videoDashboardOrigin: 'https://dash.example.invalid',
  version: '0.0.0-test',
};

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  plugins: [react()],
  define: { __LUMORA_SETTINGS__: JSON.stringify(testSettings) },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['dist/**', 'node_modules/**'],
    setupFiles: ['./test/setup.ts'],
    restoreMocks: true,
    // A page test's first case also pays for compiling its screen; on a busy two-core runner
    // that alone can pass the default 5 s.
    testTimeout: 15_000,
    unstubGlobals: true,
  },
});
