// Watch tracking of the native player: how many seconds were really watched, when to report
// them and when the video counts as completed. Kept free of the DOM so the rules can be fed
// the element's event order directly.

export const COMPLETION_RATIO = 0.8;
export const PROGRESS_REPORT_INTERVAL_MS = 10_000;

/** Forward moves between two time updates above this are jumps, not watching. */
export function largestCountedStep(playbackRate: number): number {
  return 2 * Math.max(1, playbackRate);
}

/** Where to start when resuming, or null to stay at the start. */
export function resumeSeekTarget(startAt: number | undefined, duration: number): number | null {
  if (!startAt || startAt <= 0 || !Number.isFinite(duration)) return null;
  return Math.max(0, Math.min(startAt, duration - 1));
}

export interface WatchProgressCallbacks {
  onProgress?: (positionSec: number, watchedSec: number) => void;
  onCompleted?: () => void;
}

export interface WatchTrackerHooks {
  /** Read on every event so the caller may swap its callbacks without restarting tracking. */
  callbacks(): WatchProgressCallbacks | undefined;
  trackView(): void;
  trackCompleted(): void;
  now(): number;
}

export interface TimeSample {
  currentTime: number;
  duration: number;
  playing: boolean;
  playbackRate: number;
}

/**
 * At the end of the media the element fires a time update, then `pause`, then `ended`, within
 * the same moment. Reports made from the first two would race the end report on the wire and
 * could arrive after it, leaving the resume position at the end; so within this distance of the
 * end they wait for `ended`, which makes the last report.
 */
export const END_SLACK_SEC = 0.5;

export class WatchTracker {
  private watched = 0;
  private lastReportAt: number;
  private lastPosition: number | null = null;
  private duration = 0;
  private completed = false;

  constructor(private readonly hooks: WatchTrackerHooks) {
    this.lastReportAt = hooks.now();
  }

  play(currentTime: number): void {
    this.hooks.trackView();
    this.lastPosition = currentTime;
  }

  timeUpdate({ currentTime, duration, playing, playbackRate }: TimeSample): void {
    if (this.lastPosition !== null && playing) {
      const step = currentTime - this.lastPosition;
      if (step > 0 && step <= largestCountedStep(playbackRate)) this.watched += step;
    }
    this.lastPosition = currentTime;
    this.duration = duration;
    if (duration > 0 && currentTime / duration >= COMPLETION_RATIO) this.complete();
    if (
      this.hooks.now() - this.lastReportAt >= PROGRESS_REPORT_INTERVAL_MS &&
      !this.atEnd(currentTime)
    ) {
      this.report(currentTime, false);
    }
  }

  seeking(): void {
    this.lastPosition = null;
  }

  pause(currentTime: number): void {
    // The pause that comes with reaching the end: `ended` follows and reports.
    if (this.atEnd(currentTime)) return;
    this.report(currentTime, false);
  }

  ended(): void {
    this.complete();
    // Played to the end: the next visit starts from the beginning again.
    this.report(0, true);
  }

  leave(currentTime: number): void {
    this.report(currentTime, false);
  }

  private atEnd(position: number): boolean {
    return (
      Number.isFinite(this.duration) &&
      this.duration > 0 &&
      position >= this.duration - END_SLACK_SEC
    );
  }

  private complete(): void {
    this.hooks.trackCompleted();
    if (this.completed) return;
    this.completed = true;
    this.hooks.callbacks()?.onCompleted?.();
  }

  private report(position: number, forced: boolean): void {
    const onProgress = this.hooks.callbacks()?.onProgress;
    if (!onProgress) return;
    const whole = Math.max(0, Math.round(this.watched));
    if (whole === 0 && !forced) return;
    // Only whole seconds leave; the fraction waits for the next report.
    this.watched -= whole;
    this.lastReportAt = this.hooks.now();
    onProgress(Math.round(position), whole);
  }
}

/**
 * The embedded player reports positions only, so watched time is the distance since the last
 * report (jumps included) and reports are limited by time alone.
 */
export class EmbeddedProgress {
  private last: { at: number; position: number } | null = null;
  private completed = false;

  constructor(private readonly hooks: WatchTrackerHooks) {}

  timeUpdate(seconds: number, duration: number): void {
    if (duration > 0 && seconds / duration >= COMPLETION_RATIO) this.complete();
    const onProgress = this.hooks.callbacks()?.onProgress;
    if (!onProgress) return;
    const now = this.hooks.now();
    if (this.last && now - this.last.at < PROGRESS_REPORT_INTERVAL_MS) return;
    const watched = this.last ? Math.max(0, seconds - this.last.position) : 0;
    this.last = { at: now, position: seconds };
    onProgress(Math.round(seconds), Math.round(watched));
  }

  complete(): void {
    this.hooks.trackCompleted();
    if (this.completed) return;
    this.completed = true;
    this.hooks.callbacks()?.onCompleted?.();
  }
}
