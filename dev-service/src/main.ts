import { buildApp } from './app.js';
import { startCdn } from './cdn/index.js';
import { readConfig, readPlatformSettings } from './config.js';

const config = { ...readConfig(), ...(await readPlatformSettings()) };
const cdn = await startCdn(config).catch((error: unknown) => {
  console.error('could not start the media CDN:', error);
  process.exit(1);
});
console.log(
  `[cdn] https://${config.mediaCdnHost} served on https://127.0.0.1:${cdn.port}` +
    (config.cdnRequireReferer ? ` (Referer ${config.webOrigin} required)` : '') +
    `; development CA: ${cdn.caPath}`,
);
const app = await buildApp({ logger: true });

for (const signal of ['SIGINT', 'SIGTERM'] as const) {
  process.once(signal, () => {
    void Promise.all([app.close(), cdn.close()]).then(() => process.exit(0));
  });
}

try {
  await app.listen({ host: config.host, port: config.port });
} catch (error) {
  app.log.error({ err: error }, 'could not start the stand-in service');
  process.exit(1);
}
