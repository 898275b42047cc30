import { mediaCdnHost, serviceBaseUrl } from '../settings';
import { isInShell } from './bridge';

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
