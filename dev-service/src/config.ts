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

export function readConfig(env: NodeJS.ProcessEnv = process.env): ServiceConfig {
  const extraOrigins = (env.LUMORA_DEV_SERVICE_ORIGINS ?? '')
    .split(',')
    .map((origin) => origin.trim())
    .filter((origin) => origin !== '');
  const port =
    env.LUMORA_DEV_SERVICE_PORT === undefined ? 3006 : Number(env.LUMORA_DEV_SERVICE_PORT);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(
      `LUMORA_DEV_SERVICE_PORT must be a port number, got "${env.LUMORA_DEV_SERVICE_PORT}"`,
    );
  }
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
  };
}
