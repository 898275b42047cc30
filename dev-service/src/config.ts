import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

/** Runtime settings of the stand-in service, read once from the environment. */
export interface ServiceConfig {
  host: string;
  port: number;
  /** Page origins allowed to call the service from a browser engine. */
  allowedOrigins: string[];
  accessTokenTtlSeconds: number;
  refreshTokenTtlSeconds: number;
  /** Lifetime of an e-mailed one-time code. */
  codeTtlSeconds: number;
  /** Wrong entries allowed before a code is thrown away. */
  codeMaxAttempts: number;
  /** Minimum gap between two resend requests for the same address. */
  resendCooldownSeconds: number;
  /** Lifetime of the token that a verified recovery code grants. */
  resetTokenTtlSeconds: number;
  /** Mailbox and geolocation stand-ins under /dev. */
  devEndpoints: boolean;
  /** Host name of the media CDN in the addresses handed out (no port: the client maps it). */
  mediaCdnHost: string;
  /** The platform's web origin, the `Referer` the CDN may insist on. */
  webOrigin: string;
  /** Port of the local HTTPS CDN on 127.0.0.1. */
  cdnPort: number;
  /** Refuse CDN requests whose `Referer` is not the web origin. */
  cdnRequireReferer: boolean;
  /** Generated CDN certificates and media; reused across starts. */
  cdnDir: string;
}

export const REPO_ROOT = fileURLToPath(new URL('../../', import.meta.url));

/** Build settings shared with the page and the shell (config/settings.mjs). */
export async function readPlatformSettings(): Promise<
  Pick<ServiceConfig, 'mediaCdnHost' | 'webOrigin'>
> {
  // A computed specifier: the settings module is plain JavaScript without types.
  const url = pathToFileURL(join(REPO_ROOT, 'config/settings.mjs')).href;
  const module = (await import(url)) as { loadSettings: () => Record<string, string> };
  const settings = module.loadSettings();
  return { mediaCdnHost: settings.mediaCdnHost!, webOrigin: settings.webOrigin! };
}

export const DEFAULT_ORIGINS = [
  'app://localhost',
  'http://127.0.0.1:5175',
  'http://localhost:5175',
  'http://127.0.0.1:4175',
  'http://localhost:4175',
];

function positiveInt(raw: string | undefined, fallback: number, name: string): number {
  if (raw === undefined || raw.trim() === '') return fallback;
  const value = Number(raw);
  if (!Number.isInteger(value) || value <= 0) {
    throw new Error(`${name} must be a positive integer, got "${raw}"`);
  }
  return value;
}

function portNumber(raw: string | undefined, fallback: number, name: string): number {
  const port = raw === undefined ? fallback : Number(raw);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(`${name} must be a port number, got "${raw}"`);
  }
  return port;
}

export function readConfig(env: NodeJS.ProcessEnv = process.env): ServiceConfig {
  const extraOrigins = (env.LUMORA_DEV_SERVICE_ORIGINS ?? '')
    .split(',')
    .map((origin) => origin.trim())
    .filter((origin) => origin !== '');
  const port = portNumber(env.LUMORA_DEV_SERVICE_PORT, 3006, 'LUMORA_DEV_SERVICE_PORT');
  return {
    // Loopback only: this service has demo accounts with a published password.
    host: '127.0.0.1',
    port,
    allowedOrigins: [...new Set([...DEFAULT_ORIGINS, ...extraOrigins])],
    accessTokenTtlSeconds: positiveInt(
      env.LUMORA_ACCESS_TOKEN_TTL_SECONDS,
      900,
      'LUMORA_ACCESS_TOKEN_TTL_SECONDS',
    ),
    refreshTokenTtlSeconds: positiveInt(
      env.LUMORA_REFRESH_TOKEN_TTL_SECONDS,
      30 * 24 * 3600,
      'LUMORA_REFRESH_TOKEN_TTL_SECONDS',
    ),
    codeTtlSeconds: 600,
    codeMaxAttempts: 5,
    resendCooldownSeconds: 60,
    resetTokenTtlSeconds: 900,
    devEndpoints: env.LUMORA_DEV_SERVICE_DEV_ENDPOINTS !== '0',
    mediaCdnHost: 'media.lumora.localhost',
    webOrigin: 'https://lumora.vn/',
    cdnPort: portNumber(env.LUMORA_DEV_CDN_PORT, 3443, 'LUMORA_DEV_CDN_PORT'),
    cdnRequireReferer: env.LUMORA_DEV_CDN_REQUIRE_REFERER === '1',
    cdnDir: join(REPO_ROOT, 'build/dev-cdn'),
  };
}
