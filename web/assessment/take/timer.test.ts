import { describe, expect, it } from 'vitest';
import {
  ALERT_BELOW_SECONDS,
  attemptDeadline,
  formatCountdown,
  isTimeUp,
  secondsLeft,
} from './timer';

describe('exam countdown', () => {
  it.each([
    [3725, '1h 2m 5s'],
    [3600, '1h'],
    [61, '1m 1s'],
    [300, '5m'],
    [299, '4m 59s'],
    [0, '0s'],
    [-4, '0s'],
  ])('%i s reads %s', (seconds, text) => {
    expect(formatCountdown(seconds)).toBe(text);
  });

  it('takes the alert style below five minutes only', () => {
    expect(299 < ALERT_BELOW_SECONDS).toBe(true);
    expect(300 < ALERT_BELOW_SECONDS).toBe(false);
  });

  const started = '2026-03-01T08:00:00Z';
  const at = (iso: string) => Date.parse(iso);
  it.each([
    { name: 'duration only', duration: 60, end: null, deadline: at('2026-03-01T09:00:00Z') },
    {
      name: 'window closes first',
      duration: 60,
      end: '2026-03-01T08:20:00Z',
      deadline: at('2026-03-01T08:20:00Z'),
    },
    {
      name: 'end only',
      duration: null,
      end: '2026-03-01T10:00:00Z',
      deadline: at('2026-03-01T10:00:00Z'),
    },
    { name: 'zero duration, no end', duration: 0, end: null, deadline: null },
    { name: 'neither', duration: null, end: null, deadline: null },
    { name: 'unreadable end', duration: null, end: 'soon', deadline: null },
  ])('deadline with $name', ({ duration, end, deadline }) => {
    expect(attemptDeadline(started, duration, end)).toBe(deadline);
  });

  it('counts whole seconds to the deadline, negative once past', () => {
    const deadline = at('2026-03-01T08:20:00Z');
    expect(secondsLeft(deadline, at('2026-03-01T08:00:00Z'))).toBe(1200);
    expect(secondsLeft(deadline, deadline + 2400)).toBe(-2);
  });

  it.each([
    ['half a second before', -500, false],
    ['0.4 s before, when the timer already reads 0s', -400, false],
    ['at the deadline', 0, true],
    ['after it', 1, true],
  ])('time is up %s: %s', (_name, offset, up) => {
    const deadline = at('2026-03-01T08:20:00Z');
    expect(isTimeUp(deadline, deadline + offset)).toBe(up);
  });
});
