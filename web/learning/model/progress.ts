import type { LearnerLecture } from './types';

export type LectureProgressBody =
  { progressPercent: number } | { completed: true; progressPercent: 100 };

/**
 * What this page counts as done before the service says so: finished videos and items whose lock
 * reports them done, plus whatever was marked while this lecture stayed on screen.
 */
export function seedDoneSet(
  lecture: LearnerLecture,
  markedHere: Iterable<string> = [],
): Set<string> {
  const done = new Set<string>(markedHere);
  for (const item of lecture.items) {
    if ((item.itemType === 'video' && item.videoCompleted) || item.lock?.done) done.add(item.id);
  }
  return done;
}

/**
 * The lecture-progress change that marking items done calls for, or null when the service
 * already knows as much. Ids that are not items of the lecture do not count.
 */
export function lectureProgressPatch(
  lecture: LearnerLecture,
  done: ReadonlySet<string>,
): LectureProgressBody | null {
  const count = lecture.items.filter((item) => done.has(item.id)).length;
  const total = lecture.items.length;
  const percent = Math.round((count / Math.max(1, total)) * 100);
  const all = count >= total;
  const current = Number(lecture.lecture.progressPercent) || 0;
  const best = Math.max(percent, current);
  if (all && !lecture.lecture.completed) return { completed: true, progressPercent: 100 };
  if (best > current) return { progressPercent: best };
  return null;
}
