import { parseIsoDate } from './dates';
import { compactDuration } from '../../learning/model/format';
import { durationLimit } from '../schedules/rules';

/** Below this many seconds the countdown takes the alert style. */
export const ALERT_BELOW_SECONDS = 300;

/**
 * The attempt's deadline in epoch ms: the earlier of its duration from the start and the
 * schedule's end; null when neither applies.
 */
export function attemptDeadline(
  startedAt: string | null | undefined,
  durationMin: number | null | undefined,
  endAt: string | null | undefined,
): number | null {
  const candidates: number[] = [];
  const start = parseIsoDate(startedAt);
  const minutes = durationLimit(durationMin);
  if (start !== null && minutes !== null) candidates.push(start + minutes * 60_000);
  const end = parseIsoDate(endAt);
  if (end !== null) candidates.push(end);
  return candidates.length ? Math.min(...candidates) : null;
}

/**
 * Whether the deadline has come. Decided on the exact time, not on the rounded seconds shown:
 * 0.4 s before the deadline the timer already reads 0s, but the time is not up yet.
 */
export function isTimeUp(deadline: number, now: number): boolean {
  return now >= deadline;
}

/** Seconds left until the deadline, rounded for display; may be negative once it passed. */
export function secondsLeft(deadline: number, now: number): number {
  return Math.round((deadline - now) / 1000);
}

/** "1h 2m 5s", "5m", "0s"; negative reads as 0s. */
export function formatCountdown(seconds: number): string {
  return compactDuration(seconds);
}
