import { resolveServiceUrl, rewriteMediaUrl } from './media';

/**
 * The address the engine loads for a media address from the service: resolved against the
 * service (addresses may be relative), then sent through the shell's media scheme when it is on
 * the CDN, which answers only requests that carry the platform's headers. Every picture, video,
 * poster and file link the page shows takes this road; undefined for no address.
 */
export function mediaSrc(url: string | null | undefined): string | undefined {
  if (!url) return undefined;
  return rewriteMediaUrl(resolveServiceUrl(url));
}
