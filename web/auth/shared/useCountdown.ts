import { useCallback, useEffect, useState } from 'react';

/** Seconds left of a countdown that ticks once a second; 0 while idle. */
export function useCountdown(seconds: number) {
  const [remaining, setRemaining] = useState(0);
  const [round, setRound] = useState(0);
  const running = remaining > 0;

  useEffect(() => {
    if (!running) return;
    const timer = window.setInterval(() => {
      setRemaining((left) => Math.max(0, left - 1));
    }, 1000);
    return () => window.clearInterval(timer);
    // A new round restarts the interval so a restart gets a full first second.
  }, [running, round]);

  const start = useCallback(() => {
    setRemaining(seconds);
    setRound((r) => r + 1);
  }, [seconds]);

  return { remaining, running, start };
}
