import type { Server } from 'node:https';
import type { AddressInfo } from 'node:net';
import type { ServiceConfig } from '../config.js';
import { SEED_COURSES } from '../store/seed-learning.js';
import { cdnPaths, ensureCertificates, ensureMedia } from './assets.js';
import { createCdnServer } from './server.js';

export interface RunningCdn {
  server: Server;
  port: number;
  caPath: string;
  close(): Promise<void>;
}

type CdnConfig = Pick<
  ServiceConfig,
  'cdnDir' | 'cdnPort' | 'cdnRequireReferer' | 'mediaCdnHost' | 'webOrigin'
>;

/**
 * Prepares the certificates and media (first start only) and serves them on
 * 127.0.0.1. Port 0 picks a free one.
 */
export async function startCdn(config: CdnConfig): Promise<RunningCdn> {
  const [tls] = await Promise.all([
    ensureCertificates(config.cdnDir, config.mediaCdnHost),
    ensureMedia(
      config.cdnDir,
      SEED_COURSES.map((c) => c.slug),
    ),
  ]);
  const server = await createCdnServer({
    root: cdnPaths(config.cdnDir).www,
    key: tls.key,
    cert: tls.cert,
    requiredReferer: config.cdnRequireReferer ? config.webOrigin : null,
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(config.cdnPort, '127.0.0.1', () => resolve());
  });
  return {
    server,
    port: (server.address() as AddressInfo).port,
    caPath: tls.caPath,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
