import { buildApp } from './app.js';
import { startCdn } from './cdn/index.js';
import { readConfig, readPlatformSettings } from './config.js';
import { readUpdateConfig, startUpdateServer, type RunningUpdates } from './updates/index.js';

const config = { ...readConfig(), ...(await readPlatformSettings()) };
// The console stays readable under `make run`: one line per mailed code, no request log
// unless asked for.
const logRequests = process.env.LUMORA_DEV_SERVICE_LOG === '1';
const printMail = process.stdout.isTTY
  ? (line: string) => console.log(`\n\x1b[1;33m${line}\x1b[0m\n`)
  : (line: string) => console.log(`\n${line}\n`);

const cdn = await startCdn(config).catch((error: unknown) => {
  console.error('could not start the media CDN:', error);
  process.exit(1);
});
console.log(
  `[cdn] https://${config.mediaCdnHost} served on https://127.0.0.1:${cdn.port}` +
    (config.cdnRequireReferer ? ` (Referer ${config.webOrigin} required)` : '') +
    `; development CA: ${cdn.caPath}`,
);

// Development shells check https://127.0.0.1:3008/latest.json at start; without an answer
// they warn every time. A busy port (a second stand-in) only costs this server.
const updates: RunningUpdates | null = await startUpdateServer(readUpdateConfig(), {
  cdnDir: config.cdnDir,
  cdnHost: config.mediaCdnHost,
}).catch((error: unknown) => {
  console.warn(`[updates] no update manifest served: ${(error as Error).message}`);
  return null;
});
if (updates) {
  console.log(
    `[updates] https://127.0.0.1:${updates.port}/latest.json: ` +
      (updates.offered
        ? `offers ${updates.offered}, signed with the development key`
        : 'no newer version (LUMORA_DEV_OFFER_UPDATE=1 offers one)'),
  );
  if (updates.shellEnvironment.length > 0) {
    console.log(`[updates] start the shell with ${updates.shellEnvironment.join(' ')}`);
  }
}

const app = await buildApp({ logger: logRequests, printMail });

for (const signal of ['SIGINT', 'SIGTERM'] as const) {
  process.once(signal, () => {
    void Promise.all([app.close(), cdn.close(), updates?.close()]).then(() => process.exit(0));
  });
}

try {
  await app.listen({ host: config.host, port: config.port });
} catch (error) {
  console.error('could not start the stand-in service:', error);
  process.exit(1);
}
console.log(
  `[service] http://${config.host}:${config.port}/api/v1` +
    (logRequests ? '' : ' (request log: LUMORA_DEV_SERVICE_LOG=1)'),
);
