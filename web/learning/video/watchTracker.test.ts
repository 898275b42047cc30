import { describe, expect, it } from 'vitest';
import { EmbeddedProgress, resumeSeekTarget, WatchTracker } from './watchTracker';

// A scripted media element: the clock moves with the playhead unless told otherwise, and
// events reach the tracker in the order the element fires them.
function harness({ withProgress = true } = {}) {
  const reports: [number, number][] = [];
  const log: string[] = [];
  let clock = 0;
  let time = 0;
  let rate = 1;
  let playing = false;
  const duration = 100;
  const tracker = new WatchTracker({
    callbacks: () => ({
      onProgress: withProgress
        ? (position, watched) => reports.push([position, watched])
        : undefined,
      onCompleted: () => log.push('completed'),
    }),
    trackView: () => log.push('view'),
    trackCompleted: () => log.push('trackCompleted'),
    now: () => clock,
  });
  const h = {
    reports,
    log,
    tracker,
    watched: () => reports.reduce((sum, [, w]) => sum + w, 0),
    rate(r: number) {
      rate = r;
      return h;
    },
    play() {
      playing = true;
      tracker.play(time);
      return h;
    },
    /** Plays `seconds` of media in time updates `step` apart (wall time scales with the rate). */
    advance(seconds: number, step = 0.25) {
      const end = time + seconds;
      while (time < end - 1e-9) {
        const move = Math.min(step, end - time);
        time += move;
        clock += (move / rate) * 1000;
        tracker.timeUpdate({ currentTime: time, duration, playing, playbackRate: rate });
      }
      return h;
    },
    seekTo(target: number) {
      tracker.seeking();
      time = target;
      tracker.timeUpdate({ currentTime: time, duration, playing, playbackRate: rate });
      return h;
    },
    /** The element's own order at the end of the media: last time update, pause, ended. */
    playToEnd(step = 0.25) {
      h.advance(duration - time, step);
      playing = false;
      tracker.pause(time);
      tracker.ended();
      return h;
    },
    pause() {
      playing = false;
      tracker.pause(time);
      return h;
    },
    wait(ms: number) {
      clock += ms;
      return h;
    },
  };
  return h;
}

describe('watch tracking', () => {
  it.each([
    [
      'a forward seek is not counted',
      (h: ReturnType<typeof harness>) => h.play().advance(25).seekTo(60).advance(5).pause(),
      30,
    ],
    [
      'a backward seek is not counted either',
      (h: ReturnType<typeof harness>) => h.play().advance(20).seekTo(5).advance(5).pause(),
      25,
    ],
    [
      'at 2× speed steps of 4 s still count',
      (h: ReturnType<typeof harness>) => h.rate(2).play().advance(20, 4).pause(),
      20,
    ],
    [
      'at 2× speed a step above 4 s is a jump',
      (h: ReturnType<typeof harness>) => h.rate(2).play().advance(18, 4.5).pause(),
      0,
    ],
    [
      'at normal speed a 2.5 s step is a jump',
      (h: ReturnType<typeof harness>) => h.play().advance(10, 2.5).pause(),
      0,
    ],
    [
      'fractions carry over to later reports',
      (h: ReturnType<typeof harness>) => h.play().advance(12, 0.4).pause(),
      12,
    ],
  ])('%s', (_name, script, watched) => {
    const h = script(harness());
    expect(h.watched()).toBe(watched);
  });

  it('reports at most once every 10 s while playing, plus on pause', () => {
    const h = harness().play().advance(35, 1).pause();
    expect(h.reports).toEqual([
      [10, 10],
      [20, 10],
      [30, 10],
      [35, 5],
    ]);
  });

  it('a paused element moving its playhead (e.g. scrubbing) adds nothing', () => {
    const h = harness().play().pause();
    h.tracker.timeUpdate({ currentTime: 1, duration: 100, playing: false, playbackRate: 1 });
    h.tracker.timeUpdate({ currentTime: 2, duration: 100, playing: false, playbackRate: 1 });
    h.wait(20_000).pause();
    expect(h.reports).toEqual([]);
  });

  it('pausing right after a report with under half a second watched sends nothing', () => {
    const h = harness().play().advance(10, 1).advance(0.4, 0.4).pause();
    expect(h.reports).toEqual([[10, 10]]);
  });

  it('completes once at 80 %, and playing to the end leaves the resume position at 0', () => {
    const h = harness().play().advance(79, 1);
    expect(h.log.filter((e) => e === 'completed')).toEqual([]);
    h.advance(1, 1);
    expect(h.log.filter((e) => e === 'completed')).toEqual(['completed']);
    h.playToEnd(1);
    expect(h.log.filter((e) => e === 'completed')).toEqual(['completed']);
    expect(h.watched()).toBe(100);
    expect(h.reports.slice(-2)).toEqual([
      [90, 10],
      [0, 10],
    ]);
    expect(h.log[0]).toBe('view');
  });

  // The element's last time update and its pause come a moment before `ended`; a report sent
  // from either would race the end report and might arrive after it. In both scripts a timed
  // report falls due in that last update.
  it.each([
    ['updates every 0.25 s', 0.25],
    ['updates every second', 1],
  ])('the end report is the last word at the end of the media: %s', (_name, step) => {
    const h = harness().play().advance(90, step).playToEnd(step);
    expect(h.reports.slice(-2)).toEqual([
      [90, 10],
      [0, 10],
    ]);
    expect(h.watched()).toBe(100);
  });

  it('a pause shortly before the end is still reported', () => {
    const h = harness().play().advance(98, 1).pause();
    expect(h.reports.at(-1)).toEqual([98, 8]);
  });

  it('without a progress callback nothing is reported but completion still fires', () => {
    const h = harness({ withProgress: false }).play().playToEnd(1);
    expect(h.reports).toEqual([]);
    expect(h.log.filter((e) => e === 'completed')).toEqual(['completed']);
  });

  it.each([
    [50, 100, 50],
    [500, 100, 99],
    [100, 100, 99],
    [0, 100, null],
    [undefined, 100, null],
    [50, Infinity, null],
    [50, NaN, null],
  ])('resume at %s of a %s s video seeks to %s', (startAt, duration, expected) => {
    expect(resumeSeekTarget(startAt, duration)).toBe(expected);
  });
});

describe('embedded player progress', () => {
  function embedded() {
    const reports: [number, number][] = [];
    let completed = 0;
    let clock = 0;
    const progress = new EmbeddedProgress({
      callbacks: () => ({
        onProgress: (p, w) => reports.push([p, w]),
        onCompleted: () => completed++,
      }),
      trackView: () => undefined,
      trackCompleted: () => undefined,
      now: () => clock,
    });
    return {
      reports,
      completed: () => completed,
      at(ms: number, seconds: number, duration = 100) {
        clock = ms;
        progress.timeUpdate(seconds, duration);
      },
    };
  }

  it('two updates 4 s apart make one report; the next after 10 s counts the distance, seeks included', () => {
    const e = embedded();
    e.at(0, 3);
    e.at(4_000, 7);
    e.at(10_000, 40.6);
    expect(e.reports).toEqual([
      [3, 0],
      [41, 38],
    ]);
  });

  it('completes once at 80 % of the duration', () => {
    const e = embedded();
    e.at(0, 79.9);
    e.at(1_000, 80);
    e.at(2_000, 95);
    expect(e.completed()).toBe(1);
  });
});
