// Calendar arithmetic in the platform's own time zone. Vietnam keeps UTC+7 all year (no daylight
// saving), so a fixed offset is exact and the service never depends on the host's zone.
import type { Granularity } from '../../../web/core/contract/analytics.js';

export const LOCAL_OFFSET_MS = 7 * 3600 * 1000;
export const DAY_MS = 24 * 3600 * 1000;

/** Most buckets one series may hold; a longer range is refused rather than built. */
export const MAX_BUCKETS = 1000;

/** The local calendar date `YYYY-MM-DD` of an instant. */
export function localDate(at: number): string {
  return new Date(at + LOCAL_OFFSET_MS).toISOString().slice(0, 10);
}

/** The instant of local midnight that starts a calendar date `YYYY-MM-DD`. */
export function localMidnight(date: string): number {
  return Date.parse(`${date}T00:00:00Z`) - LOCAL_OFFSET_MS;
}

/** Start of the bucket holding an instant: local midnight, Monday's midnight, or the 1st's. */
export function bucketStart(at: number, granularity: Granularity): number {
  const local = new Date(at + LOCAL_OFFSET_MS);
  const y = local.getUTCFullYear();
  const m = local.getUTCMonth();
  const d = local.getUTCDate();
  if (granularity === 'month') return Date.UTC(y, m, 1) - LOCAL_OFFSET_MS;
  const midnight = Date.UTC(y, m, d) - LOCAL_OFFSET_MS;
  if (granularity === 'day') return midnight;
  const sinceMonday = (local.getUTCDay() + 6) % 7;
  return midnight - sinceMonday * DAY_MS;
}

/** The start of the bucket after the one starting at `start`. */
export function nextBucket(start: number, granularity: Granularity): number {
  if (granularity === 'day') return start + DAY_MS;
  if (granularity === 'week') return start + 7 * DAY_MS;
  const local = new Date(start + LOCAL_OFFSET_MS);
  return Date.UTC(local.getUTCFullYear(), local.getUTCMonth() + 1, 1) - LOCAL_OFFSET_MS;
}

/**
 * Every bucket that meets the range [from, to), empty ones included, so a chart shows quiet
 * days as zero instead of closing the gap.
 */
export function bucketsOf(from: number, to: number, granularity: Granularity): number[] | null {
  const starts: number[] = [];
  for (
    let start = bucketStart(from, granularity);
    start < to;
    start = nextBucket(start, granularity)
  ) {
    if (starts.length === MAX_BUCKETS) return null;
    starts.push(start);
  }
  return starts;
}

export interface Bucketed {
  total: number;
  items: { bucket: number; count: number }[];
}

/** Counts instants into the buckets of [from, to); instants outside the range are not counted. */
export function countIntoBuckets(
  instants: Iterable<number>,
  from: number,
  to: number,
  granularity: Granularity,
): Bucketed | null {
  const starts = bucketsOf(from, to, granularity);
  if (!starts) return null;
  const counts = new Map(starts.map((s) => [s, 0]));
  let total = 0;
  for (const at of instants) {
    if (at < from || at >= to) continue;
    const key = bucketStart(at, granularity);
    counts.set(key, (counts.get(key) ?? 0) + 1);
    total++;
  }
  return { total, items: starts.map((bucket) => ({ bucket, count: counts.get(bucket)! })) };
}
