import { readFile } from 'node:fs/promises';
import { createServer, type Server } from 'node:https';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { basename } from 'node:path';
import { signMinisign, type DevSigningKey } from './minisign.js';

export interface UpdateServerOptions {
  key: Buffer;
  cert: Buffer;
  /** The version development builds report (config/settings.json). */
  currentVersion: string;
  /** What to offer as a newer release, or null: the running version is the newest. */
  offer: { file: string; signingKey: DevSigningKey } | null;
  /** Base of the download address, e.g. https://127.0.0.1:3008 (known once listening). */
  origin: () => string;
}

/** The next patch version: 0.1.0 → 0.1.1 (pre-release and build parts dropped). */
export function nextPatch(version: string): string {
  const match = /^(\d+)\.(\d+)\.(\d+)/.exec(version);
  if (!match) throw new Error(`not a semantic version: ${version}`);
  return `${match[1]}.${match[2]}.${Number(match[3]) + 1}`;
}

// The shell looks for "{target}-{installer kind}" first, then "{target}".
const PLATFORM_KEYS = ['linux-x86_64-appimage', 'linux-x86_64'];

function json(res: ServerResponse, status: number, body: unknown) {
  res.writeHead(status, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' });
  res.end(JSON.stringify(body));
}

async function handle(options: UpdateServerOptions, req: IncomingMessage, res: ServerResponse) {
  const path = (req.url ?? '/').split('?')[0];
  if (req.method !== 'GET') {
    json(res, 405, { error: 'method not allowed' });
    return;
  }
  const offer = options.offer;
  const offered = nextPatch(options.currentVersion);
  const download = `/download/lumora-${offered}.AppImage`;
  if (path === '/latest.json') {
    const pubDate = new Date().toISOString();
    if (!offer) {
      json(res, 200, {
        version: options.currentVersion,
        notes: 'Bản phát triển đang chạy là bản mới nhất.',
        pub_date: pubDate,
        platforms: {},
      });
      return;
    }
    // Signed when asked: the offered file may have been rebuilt since the last request.
    const data = await readFile(offer.file);
    const comment = `timestamp:${Math.floor(Date.now() / 1000)}\tfile:${basename(download)}\thashed`;
    const entry = {
      url: `${options.origin()}${download}`,
      signature: Buffer.from(signMinisign(offer.signingKey, data, comment)).toString('base64'),
    };
    json(res, 200, {
      version: offered,
      notes: 'Bản cập nhật thử của máy chủ phát triển.',
      pub_date: pubDate,
      platforms: Object.fromEntries(PLATFORM_KEYS.map((key) => [key, entry])),
    });
    return;
  }
  if (offer && path === download) {
    const data = await readFile(offer.file);
    res.writeHead(200, {
      'Content-Type': 'application/octet-stream',
      'Content-Length': String(data.length),
    });
    res.end(data);
    return;
  }
  json(res, 404, { error: 'not found' });
}

/** The development update server: the release manifest and, when offering, the signed download. */
export function createUpdateServer(options: UpdateServerOptions): Server {
  return createServer({ key: options.key, cert: options.cert }, (req, res) => {
    handle(options, req, res).catch((error: unknown) => {
      if (res.headersSent) res.destroy();
      else json(res, 500, { error: String(error) });
    });
  });
}
