import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer, type Server } from 'node:https';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { extname, join, sep } from 'node:path';

export interface CdnOptions {
  /** Folder whose files are served. */
  root: string;
  key: Buffer;
  cert: Buffer;
  /** When set, only requests with exactly this `Referer` are served. */
  requiredReferer: string | null;
}

const CONTENT_TYPES: Record<string, string> = {
  '.m3u8': 'application/vnd.apple.mpegurl',
  '.ts': 'video/mp2t',
  '.mp4': 'video/mp4',
  '.pdf': 'application/pdf',
  '.jpg': 'image/jpeg',
  '.png': 'image/png',
  '.html': 'text/html; charset=utf-8',
};

// Playlists may be re-cut, segments and documents never change under their name.
const CACHE_CONTROL: Record<string, string> = {
  '.m3u8': 'public, max-age=60',
  '.html': 'no-cache',
};
const LONG_CACHE = 'public, max-age=86400';

const CORS = {
  'Access-Control-Allow-Origin': '*',
  'Access-Control-Expose-Headers':
    'Content-Length, Content-Range, Accept-Ranges, ETag, Last-Modified, Cache-Control',
};

function plain(
  res: ServerResponse,
  status: number,
  text: string,
  extra: Record<string, string> = {},
) {
  res.writeHead(status, { ...CORS, 'Content-Type': 'text/plain; charset=utf-8', ...extra });
  res.end(text);
}

/** `bytes=a-b`, `bytes=a-` or `bytes=-n` against a size; undefined for anything else (served whole). */
export function parseRange(
  header: string,
  size: number,
): { start: number; end: number } | 'unsatisfiable' | undefined {
  const match = /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  if (!match || (match[1] === '' && match[2] === '')) return undefined;
  if (match[1] === '') {
    const suffix = Number(match[2]);
    if (suffix === 0) return 'unsatisfiable';
    return { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(match[1]);
  const end = match[2] === '' ? size - 1 : Math.min(Number(match[2]), size - 1);
  if (start >= size || end < start) return 'unsatisfiable';
  return { start, end };
}

/** The file under `root` a URL path names, or undefined; nothing outside `root` is reachable. */
async function resolveFile(root: string, urlPath: string) {
  let decoded: string;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return undefined;
  }
  if (decoded.includes('\0') || decoded.split('/').some((part) => part === '..')) return undefined;
  try {
    const path = await realpath(join(root, decoded));
    if (!path.startsWith(root + sep)) return undefined;
    const info = await stat(path);
    return info.isFile() ? { path, info } : undefined;
  } catch {
    return undefined;
  }
}

async function handle(
  options: CdnOptions,
  root: string,
  req: IncomingMessage,
  res: ServerResponse,
) {
  const method = req.method ?? 'GET';
  if (method === 'OPTIONS') {
    res.writeHead(204, {
      ...CORS,
      'Access-Control-Allow-Methods': 'GET, HEAD, OPTIONS',
      'Access-Control-Allow-Headers': 'Range',
      'Access-Control-Max-Age': '86400',
    });
    res.end();
    return;
  }
  if (method !== 'GET' && method !== 'HEAD') {
    plain(res, 405, 'Method not allowed', { Allow: 'GET, HEAD, OPTIONS' });
    return;
  }
  if (options.requiredReferer !== null && req.headers.referer !== options.requiredReferer) {
    plain(res, 403, 'Forbidden');
    return;
  }
  const urlPath = (req.url ?? '/').split('?')[0]!;
  const file = await resolveFile(root, urlPath);
  if (!file) {
    plain(res, 404, 'Not found');
    return;
  }

  const { path, info } = file;
  const ext = extname(path).toLowerCase();
  const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
  const lastModified = new Date(Math.floor(info.mtimeMs / 1000) * 1000).toUTCString();
  const headers: Record<string, string> = {
    ...CORS,
    'Content-Type': CONTENT_TYPES[ext] ?? 'application/octet-stream',
    'Accept-Ranges': 'bytes',
    'Cache-Control': CACHE_CONTROL[ext] ?? LONG_CACHE,
    ETag: etag,
    'Last-Modified': lastModified,
  };

  const ifNoneMatch = req.headers['if-none-match'];
  const ifModifiedSince = req.headers['if-modified-since'];
  const notModified =
    ifNoneMatch !== undefined
      ? ifNoneMatch
          .split(',')
          .some((tag) => tag.trim().replace(/^W\//, '') === etag || tag.trim() === '*')
      : ifModifiedSince !== undefined && Date.parse(ifModifiedSince) >= Date.parse(lastModified);
  if (notModified) {
    res.writeHead(304, headers);
    res.end();
    return;
  }

  // A range only applies while the client's copy is still this version.
  const ifRange = req.headers['if-range'];
  const rangeHeader =
    req.headers.range !== undefined &&
    (ifRange === undefined || ifRange === etag || ifRange === lastModified)
      ? req.headers.range
      : undefined;
  const range = rangeHeader === undefined ? undefined : parseRange(rangeHeader, info.size);
  if (range === 'unsatisfiable') {
    plain(res, 416, 'Range not satisfiable', { 'Content-Range': `bytes */${info.size}` });
    return;
  }
  const { start, end } = range ?? { start: 0, end: info.size - 1 };
  if (range) headers['Content-Range'] = `bytes ${start}-${end}/${info.size}`;
  headers['Content-Length'] = String(info.size === 0 ? 0 : end - start + 1);
  res.writeHead(range ? 206 : 200, headers);
  if (method === 'HEAD' || info.size === 0) {
    res.end();
    return;
  }
  createReadStream(path, { start, end })
    .on('error', () => res.destroy())
    .pipe(res);
}

/** The local media CDN: static files over HTTPS with ranges, validators and open CORS. */
export async function createCdnServer(options: CdnOptions): Promise<Server> {
  const root = await realpath(options.root);
  return createServer({ key: options.key, cert: options.cert }, (req, res) => {
    handle(options, root, req, res).catch(() => {
      if (!res.headersSent) plain(res, 500, 'Internal error');
      else res.destroy();
    });
  });
}
