import { mediaCdnHost, serviceBaseUrl } from '../settings';
import { invoke, isInShell, type NativeBridge } from './bridge';

/** Resolves an address from the service (possibly relative) against the service base URL. */
export function resolveServiceUrl(url: string, base: string = serviceBaseUrl): string {
  if (!url) return url;
  try {
    return new URL(url, base).toString();
  } catch {
    return url;
  }
}

function mediaSchemeOrigin(): string {
  // WebView2 hosts custom schemes as "{page protocol}//{scheme}.localhost".
  if (navigator.userAgent.includes('Windows')) return `${window.location.protocol}//media.localhost`;
  return 'media://localhost';
}

/**
 * Points a CDN address at the shell's media scheme, which adds the headers the CDN demands.
 * Only plain https addresses on the CDN host itself are rewritten; outside the shell nothing is.
 */
export function rewriteMediaUrl(url: string, cdnHost: string = mediaCdnHost): string {
  if (!url || !isInShell()) return url;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return url;
  }
  if (parsed.protocol !== 'https:' || parsed.port !== '' || parsed.hostname !== cdnHost) return url;
  return `${mediaSchemeOrigin()}${parsed.pathname}${parsed.search}`;
}

/** What the shell's stream endpoint looks like: loopback, a port, and the run's secret. */
const STREAM_BASE = /^http:\/\/127\.0\.0\.1:\d{1,5}\/[0-9a-f]{64}$/;

// One question per bridge (per page, in practice); a fresh bridge in a test asks again.
const streamBases = new WeakMap<NativeBridge, Promise<string | null>>();

/**
 * The base address of the shell's loopback stream endpoint ("http://127.0.0.1:{port}/{secret}"),
 * or null outside the shell or when the shell has none. The web engine's media element loads
 * only http(s) and blob addresses, never the media scheme; the endpoint serves the same CDN
 * files over loopback HTTP, streamed with ranges.
 */
export function mediaStreamBase(): Promise<string | null> {
  const bridge = typeof window === 'undefined' ? undefined : window.__LUMORA_BRIDGE__;
  if (!bridge || !isInShell()) return Promise.resolve(null);
  let base = streamBases.get(bridge);
  if (!base) {
    base = invoke<{ base?: unknown } | null>('media_stream_base').then(
      (answer) =>
        typeof answer?.base === 'string' && STREAM_BASE.test(answer.base) ? answer.base : null,
      () => null,
    );
    streamBases.set(bridge, base);
  }
  return base;
}

/**
 * The stream endpoint's address of a media-scheme address (as made by `rewriteMediaUrl`): the
 * same path and query under `base`. Null for any other address.
 */
export function mediaStreamUrl(url: string, base: string): string | null {
  const origin = mediaSchemeOrigin();
  if (!url.startsWith(`${origin}/`)) return null;
  const rest = url.slice(origin.length);
  const hash = rest.indexOf('#');
  return `${base}${hash === -1 ? rest : rest.slice(0, hash)}`;
}
