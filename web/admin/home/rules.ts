// The staff home's arithmetic: the statistics window, trends, the sparkline's path and the
// merges of what several calls answer.

export interface SeriesPoint {
  bucket: string;
  count: number;
}

const DAY_MS = 86_400_000;

/** The last 30 days up to now, as the statistics and the reports ask for them. */
export function thirtyDayWindow(now: Date): { from: string; to: string } {
  return {
    from: new Date(now.getTime() - 30 * DAY_MS).toISOString(),
    to: now.toISOString(),
  };
}

/** Two series as one: counts of the same bucket added, buckets in text order. */
export function mergeSeries(a: readonly SeriesPoint[], b: readonly SeriesPoint[]): SeriesPoint[] {
  const sums = new Map<string, number>();
  for (const point of [...a, ...b])
    sums.set(point.bucket, (sums.get(point.bucket) ?? 0) + point.count);
  return [...sums.entries()]
    .sort(([x], [y]) => (x < y ? -1 : x > y ? 1 : 0))
    .map(([bucket, count]) => ({ bucket, count }));
}

/**
 * The second half against the first, in percent; null when there is too little to compare or
 * a change from nothing to something, which has no percentage.
 */
export function trendPercent(points: readonly SeriesPoint[]): number | null {
  if (points.length < 4) return null;
  const half = Math.floor(points.length / 2);
  const sum = (list: readonly SeriesPoint[]) => list.reduce((total, p) => total + p.count, 0);
  const first = sum(points.slice(0, half));
  const second = sum(points.slice(half));
  if (first === 0) return second === 0 ? 0 : null;
  return ((second - first) / first) * 100;
}

export function formatTrend(percent: number): string {
  return `${Math.abs(percent).toFixed(1)} %`;
}

export const SPARK_WIDTH = 220;
export const SPARK_HEIGHT = 56;
const PAD = 4;

/** Positions of the points inside the sparkline's box. */
export function sparkPoints(counts: readonly number[]): Array<[number, number]> {
  if (counts.length === 0) return [];
  const max = Math.max(...counts, 1);
  const min = Math.min(...counts, 0);
  const range = max - min || 1;
  const step = counts.length > 1 ? SPARK_WIDTH / (counts.length - 1) : SPARK_WIDTH;
  return counts.map((count, i) => [
    counts.length > 1 ? i * step : SPARK_WIDTH,
    SPARK_HEIGHT - PAD - ((count - min) / range) * (SPARK_HEIGHT - 2 * PAD),
  ]);
}

const n = (value: number) => Number(value.toFixed(2));

/** A smooth line through the points: quadratic curves to each midpoint, then to the last. */
export function sparkLine(points: ReadonlyArray<[number, number]>): string {
  if (points.length === 0) return '';
  const [x0, y0] = points[0]!;
  let path = `M${n(x0)} ${n(y0)}`;
  for (let i = 0; i < points.length - 1; i += 1) {
    const [x, y] = points[i]!;
    const [nx, ny] = points[i + 1]!;
    path += ` Q${n(x)} ${n(y)} ${n((x + nx) / 2)} ${n((y + ny) / 2)}`;
  }
  const [lx, ly] = points[points.length - 1]!;
  path += ` T${n(lx)} ${n(ly)}`;
  return path;
}

/** The line closed down to the box's bottom corners, for the shaded area. */
export function sparkArea(points: ReadonlyArray<[number, number]>): string {
  if (points.length === 0) return '';
  return `${sparkLine(points)} L${SPARK_WIDTH} ${SPARK_HEIGHT} L0 ${SPARK_HEIGHT} Z`;
}

export interface CourseStats {
  views: number;
  attempts: number;
  passRate: number | null;
}

type ReportRow = Record<string, string | number | null>;

const num = (value: unknown): number | null => {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string' && value.trim() !== '' && Number.isFinite(Number(value)))
    return Number(value);
  return null;
};

/** Views and attempts of each course from the two report answers, keyed by course id. */
export function mergeCourseReports(
  views: readonly ReportRow[],
  attempts: readonly ReportRow[],
): Map<string, CourseStats> {
  const stats = new Map<string, CourseStats>();
  const entry = (id: string) => {
    let found = stats.get(id);
    if (!found) {
      found = { views: 0, attempts: 0, passRate: null };
      stats.set(id, found);
    }
    return found;
  };
  for (const row of views) {
    if (row.course_id == null) continue;
    entry(String(row.course_id)).views = num(row.views) ?? 0;
  }
  for (const row of attempts) {
    if (row.course_id == null) continue;
    const found = entry(String(row.course_id));
    found.attempts = num(row.attempts) ?? 0;
    found.passRate = num(row.passRate);
  }
  return stats;
}

export function passRateText(passRate: number | null): string {
  return passRate === null ? 'Chưa có bài nộp' : `${Math.round(passRate)}% đạt`;
}

/** Schedules that start now or later, soonest first. */
export function upcoming<T extends { startAt: string | null }>(
  schedules: readonly T[],
  now: Date,
  count = 3,
): T[] {
  const at = (s: T) => (s.startAt ? Date.parse(s.startAt) : NaN);
  return schedules
    .filter((s) => at(s) >= now.getTime())
    .sort((a, b) => at(a) - at(b))
    .slice(0, count);
}
