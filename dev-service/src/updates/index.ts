import { existsSync } from 'node:fs';
import type { Server } from 'node:https';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ensureCertificates } from '../cdn/assets.js';
import { REPO_ROOT } from '../config.js';
import { ensureSigningKey, updateKeyPaths } from './minisign.js';
import { createUpdateServer, nextPatch } from './server.js';

/** Settings of the development update server, from the environment. */
export interface UpdateConfig {
  /** Port on 127.0.0.1; development shells look at 3008. */
  port: number;
  /** Offer a newer release than the running one. */
  offer: boolean;
  /** The file offered as that release. */
  offerFile: string;
  /** The development signing key and its public files. */
  keyDir: string;
}

export function readUpdateConfig(env: NodeJS.ProcessEnv = process.env): UpdateConfig {
  const port = env.LUMORA_DEV_UPDATE_PORT === undefined ? 3008 : Number(env.LUMORA_DEV_UPDATE_PORT);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(
      `LUMORA_DEV_UPDATE_PORT must be a port number, got "${env.LUMORA_DEV_UPDATE_PORT}"`,
    );
  }
  return {
    port,
    offer: env.LUMORA_DEV_OFFER_UPDATE === '1',
    offerFile: env.LUMORA_DEV_UPDATE_FILE || join(REPO_ROOT, 'build/lumora'),
    keyDir: join(REPO_ROOT, 'build/dev-updates'),
  };
}

export interface RunningUpdates {
  server: Server;
  port: number;
  /** The version offered, or null when the running one is the newest. */
  offered: string | null;
  /** The Base64 public key to give a development shell (`LUMORA_UPDATE_PUBKEY`). */
  publicKeyFile: string;
  /**
   * What a development shell started by hand needs in its environment to use this server, when its
   * built-in settings do not already say it: the CA that signed the certificate, and when an update
   * is offered, the development public key.
   */
  shellEnvironment: string[];
  close(): Promise<void>;
}

async function shellSettings(): Promise<Record<string, string>> {
  // A computed specifier: the settings module is plain JavaScript without types.
  const url = pathToFileURL(join(REPO_ROOT, 'config/settings.mjs')).href;
  const module = (await import(url)) as { loadSettings: () => Record<string, string> };
  return module.loadSettings();
}

/**
 * Serves the release manifest development shells check (https://127.0.0.1:3008/latest.json)
 * with the media CDN's certificate, which development builds trust.
 */
export async function startUpdateServer(
  config: UpdateConfig,
  tls: { cdnDir: string; cdnHost: string },
): Promise<RunningUpdates> {
  const [{ key, cert, caPath }, signingKey, settings] = await Promise.all([
    ensureCertificates(tls.cdnDir, tls.cdnHost),
    ensureSigningKey(config.keyDir),
    shellSettings(),
  ]);
  const version = settings.version!;
  const keyPaths = updateKeyPaths(config.keyDir);
  const shellEnvironment: string[] = [];
  if (settings.updateExtraCaFile !== caPath)
    shellEnvironment.push(`LUMORA_UPDATE_CA_FILE=${caPath}`);
  if (config.offer && settings.updatePubkey !== signingKey.publicKeyBase64) {
    shellEnvironment.push(`LUMORA_UPDATE_PUBKEY=$(cat ${keyPaths.setting})`);
  }
  if (config.offer && !existsSync(config.offerFile)) {
    throw new Error(
      `${config.offerFile} is missing: build the shell, or name a file in LUMORA_DEV_UPDATE_FILE`,
    );
  }
  let port = config.port;
  const server = createUpdateServer({
    key,
    cert,
    currentVersion: version,
    offer: config.offer ? { file: config.offerFile, signingKey } : null,
    origin: () => `https://127.0.0.1:${port}`,
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(config.port, '127.0.0.1', () => resolve());
  });
  port = (server.address() as AddressInfo).port;
  return {
    server,
    port,
    offered: config.offer ? nextPatch(version) : null,
    publicKeyFile: keyPaths.setting,
    shellEnvironment,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
