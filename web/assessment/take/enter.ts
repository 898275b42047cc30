import { request } from '../../core/api';
import type { AttemptSheet } from './records';

export type Entry = { kind: 'take'; sheet: AttemptSheet } | { kind: 'finished'; attemptId: string };

const mine = (scheduleId: string) =>
  request<AttemptSheet | null>(`/exam-schedules/${encodeURIComponent(scheduleId)}/attempts/me`);

async function start(scheduleId: string): Promise<Entry> {
  try {
    const sheet = await request<AttemptSheet>(
      `/exam-schedules/${encodeURIComponent(scheduleId)}/attempts/start`,
      { method: 'POST' },
    );
    return { kind: 'take', sheet };
  } catch (error) {
    // Another window or device may have started it meanwhile.
    const again = await mine(scheduleId).catch(() => null);
    if (again?.attempt.status === 'in_progress') return { kind: 'take', sheet: again };
    throw error;
  }
}

/**
 * Resumes the running attempt, or starts one when there is none. A finished attempt leads to its
 * result unless the learner asked to take the exam again; the service decides whether attempts
 * are left.
 */
export async function enterAttempt(scheduleId: string, retake: boolean): Promise<Entry> {
  const current = await mine(scheduleId);
  if (!current) return start(scheduleId);
  if (current.attempt.status === 'in_progress') return { kind: 'take', sheet: current };
  if (retake) return start(scheduleId);
  return { kind: 'finished', attemptId: current.attempt.id };
}

const entering = new Map<string, Promise<Entry>>();

/** One entry per schedule at a time, so a screen set up twice never starts two attempts. */
export function enterOnce(scheduleId: string, retake: boolean): Promise<Entry> {
  const key = `${scheduleId}|${retake ? 'retake' : ''}`;
  let pending = entering.get(key);
  if (!pending) {
    pending = enterAttempt(scheduleId, retake).finally(() => {
      entering.delete(key);
    });
    entering.set(key, pending);
  }
  return pending;
}
