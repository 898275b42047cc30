import { enterAttempt, type EnterOutcome } from '../schedules';

const entering = new Map<string, Promise<EnterOutcome>>();

/**
 * One entry per schedule at a time, so a screen set up twice (a remount, a second effect run)
 * never starts two attempts. Always asks the service: a cached sheet may be stale.
 */
export function enterOnce(scheduleId: string, retake: boolean): Promise<EnterOutcome> {
  const key = `${scheduleId}|${retake ? 'retake' : ''}`;
  let pending = entering.get(key);
  if (!pending) {
    pending = enterAttempt(scheduleId, { retake }).finally(() => {
      entering.delete(key);
    });
    entering.set(key, pending);
  }
  return pending;
}
