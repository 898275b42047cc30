import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';
import { importPackagePlugin } from './web/tooling/importPackage.ts';
import { pageSettings } from './web/tooling/pageSettings.ts';

const webRoot = fileURLToPath(new URL('./web', import.meta.url));

export default defineConfig({
  root: webRoot,
  publicDir: 'assets/public',
  plugins: [react(), tailwindcss(), importPackagePlugin()],
  define: {
    __LUMORA_SETTINGS__: JSON.stringify(pageSettings()),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The shell embeds every emitted file; one font per subset is expected, never inlined.
    assetsInlineLimit: 0,
    rolldownOptions: {
      input: {
        index: fileURLToPath(new URL('./web/index.html', import.meta.url)),
        // Names the on-demand libraries so their chunks exist before any screen imports them.
        'lazy-libraries': fileURLToPath(new URL('./web/lazyLibraries.ts', import.meta.url)),
      },
      preserveEntrySignatures: 'exports-only',
      treeshake: {
        // The page's own modules only declare things: importing one runs nothing that matters
        // unless something it exports is used (style sheets are the exception). Saying so lets a
        // screen that takes one piece from a folder's index load that piece alone, instead of
        // everything the index re-exports, which would land in every screen's chunk.
        moduleSideEffects: [
          { test: /\.css$/, sideEffects: true },
          { test: /\/web\/(?!main\.tsx$)(?!.*node_modules)[^?]*\.tsx?$/, sideEffects: false },
        ],
      },
    },
    // The HLS player is one library of ~580 kB; it is loaded only by the lecture page.
    chunkSizeWarningLimit: 700,
  },
  server: { host: '127.0.0.1', port: 5175, strictPort: true },
  preview: { host: '127.0.0.1', port: 4175, strictPort: true },
});
