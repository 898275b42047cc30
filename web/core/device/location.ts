import { geoBaseUrl } from '../settings';

export const LOCATION_TIMEOUT_MS = 3000;

interface GeoAnswer {
  status?: unknown;
  city?: unknown;
  country?: unknown;
}

/** "{city}, {country}" of the caller's address, or null on any failure or after the time limit. */
export async function lookupLocation(
  base: string = geoBaseUrl,
  timeoutMs: number = LOCATION_TIMEOUT_MS,
): Promise<string | null> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const response = await fetch(`${base.replace(/\/+$/, '')}/json/?fields=status,city,country`, {
      signal: controller.signal,
    });
    if (!response.ok) return null;
    const answer = (await response.json()) as GeoAnswer;
    if (!answer || answer.status !== 'success') return null;
    const parts = [answer.city, answer.country]
      .map((part) => (typeof part === 'string' ? part.trim() : ''))
      .filter((part) => part !== '');
    return parts.length ? parts.join(', ') : null;
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}
