/** The platform's learners are in Vietnam: access periods turn over at local midnight (UTC+7). */
const VIETNAM_OFFSET_MS = 7 * 3600 * 1000;
const DAY_MS = 24 * 3600 * 1000;

/** Calendar date `YYYY-MM-DD` in Vietnam at the given instant. */
export function vietnamDate(ms: number): string {
  return new Date(ms + VIETNAM_OFFSET_MS).toISOString().slice(0, 10);
}

/** The Vietnamese calendar date `days` days after the one at `ms` (negative: before). */
export function vietnamDateAfter(ms: number, days: number): string {
  return vietnamDate(ms + days * DAY_MS);
}
