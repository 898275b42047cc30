import { rewriteMediaUrl } from '../../core/shell';

// Where a document's bytes come from, decided on the address the service gave (before any
// rewrite to the shell's media scheme, which would hide the real host).

export type PdfSourceKind = 'service' | 'ranged' | 'plain';

/** Files from this size up that are not on the service are read by byte ranges. */
export const RANGED_MIN_BYTES = 524_288;

function originOf(url: string, base?: string): string | null {
  try {
    return new URL(url, base).origin;
  } catch {
    return null;
  }
}

/** True only when the address's origin is exactly the service's (relative addresses count). */
export function isServiceHosted(url: string, serviceBase: string): boolean {
  const service = originOf(serviceBase);
  return service !== null && service !== 'null' && originOf(url, serviceBase) === service;
}

export function choosePdfSource(
  url: string,
  size: number | null | undefined,
  serviceBase: string,
): PdfSourceKind {
  if (isServiceHosted(url, serviceBase)) return 'service';
  if (typeof size === 'number' && size >= RANGED_MIN_BYTES) return 'ranged';
  return 'plain';
}

export type PdfSourcePlan =
  | { kind: 'service'; url: string; headers: Record<string, string> }
  | { kind: 'ranged'; url: string; length: number }
  | { kind: 'plain'; url: string };

/**
 * What the renderer is given. The bearer token goes to the service's own origin only; the other
 * kinds load through the media rewrite, which sends CDN addresses through the shell.
 */
export function planPdfSource(
  url: string,
  size: number | null | undefined,
  serviceBase: string,
  accessToken: string | null | undefined,
): PdfSourcePlan {
  const absolute = new URL(url, serviceBase).toString();
  const kind = choosePdfSource(url, size, serviceBase);
  if (kind === 'service') {
    const headers: Record<string, string> = {};
    if (accessToken) headers.Authorization = `Bearer ${accessToken}`;
    return { kind, url: absolute, headers };
  }
  if (kind === 'ranged') return { kind, url: rewriteMediaUrl(absolute), length: size as number };
  return { kind, url: rewriteMediaUrl(absolute) };
}
