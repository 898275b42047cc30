// A bare page that mounts the real video player and PDF viewer from the page sources,
// built and served by Vite: `/harness.html?video=<url>` or `?pdf=<url>&size=<bytes>`.
// What the page observes is kept on `window.__media`.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { build, preview, type Plugin, type PreviewServer } from 'vite';
import { pageSettings } from '../../web/tooling/pageSettings';
import { repoRoot } from './processes';

export interface MediaObservations {
  reports: [number, number][];
  completed: number;
  loaded: number[];
  lastPage: number;
}

const harnessModule = `
import { createElement as h } from 'react';
import { createRoot } from 'react-dom/client';
import { VideoPlayer } from '${join(repoRoot, 'web/learning/video/index.ts')}';
import { PdfViewer } from '${join(repoRoot, 'web/learning/document/index.ts')}';
const params = new URLSearchParams(location.search);
const seen = (window.__media = { reports: [], completed: 0, loaded: [], lastPage: 0 });
const root = createRoot(document.getElementById('root'));
if (params.get('video')) {
  root.render(h('div', { style: { width: '640px' } }, h(VideoPlayer, {
    playback: { kind: 'hls', url: params.get('video') },
    progress: {
      onProgress: (position, watched) => seen.reports.push([position, watched]),
      onCompleted: () => seen.completed++,
    },
  })));
} else if (params.get('pdf')) {
  root.render(h('div', { style: { width: '700px', height: '600px' } }, h(PdfViewer, {
    url: params.get('pdf'),
    size: params.get('size') ? Number(params.get('size')) : undefined,
    onLoad: (pages) => seen.loaded.push(pages),
    onLastPage: () => seen.lastPage++,
  })));
}
`;

const harnessPage =
  '<!doctype html><html lang="vi"><head><meta charset="utf-8"></head><body><div id="root"></div>' +
  '<script type="module" src="/assets/harness.js"></script></body></html>';

function harnessPlugin(): Plugin {
  return {
    name: 'media-harness',
    resolveId: (id) => (id === 'virtual:media-harness' ? '\0media-harness.ts' : undefined),
    load: (id) => (id === '\0media-harness.ts' ? harnessModule : undefined),
    configurePreviewServer(server) {
      server.middlewares.use('/harness.html', (_req, res) => {
        res.setHeader('Content-Type', 'text/html; charset=utf-8');
        res.end(harnessPage);
      });
    },
  };
}

/**
 * Builds the harness the way the product is built (lazy chunks, the PDF worker as a file) and
 * serves it on 127.0.0.1:`port`.
 */
export async function startMediaHarness(port: number): Promise<PreviewServer> {
  const outDir = mkdtempSync(join(tmpdir(), 'lumora-media-harness-'));
  const shared = {
    configFile: false as const,
    root: repoRoot,
    logLevel: 'error' as const,
    plugins: [harnessPlugin()],
    define: { __LUMORA_SETTINGS__: JSON.stringify(pageSettings()) },
  };
  await build({
    ...shared,
    build: {
      outDir,
      emptyOutDir: true,
      assetsInlineLimit: 0,
      chunkSizeWarningLimit: 2000,
      rolldownOptions: {
        input: { harness: 'virtual:media-harness' },
        output: { entryFileNames: 'assets/[name].js' },
      },
    },
  });
  const server = await preview({
    ...shared,
    build: { outDir },
    preview: { host: '127.0.0.1', port, strictPort: true },
  });
  const close = server.close.bind(server);
  server.close = async () => {
    await close();
    rmSync(outDir, { recursive: true, force: true });
  };
  return server;
}
