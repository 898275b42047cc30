// A few weeks of activity in Bách khoa so the statistics have something to draw: daily opens,
// video views and completions by its learners. The pattern is fixed, not random, so the same
// seed always draws the same chart.
import { ORG_IDS } from '../store/seed.js';
import type { Database } from '../store/database.js';
import { DAY_MS } from './time.js';

const DAYS = 75;

export function seedAnalytics(db: Database, now: number): void {
  const { learning } = db;
  const orgId = ORG_IDS.bachKhoa;
  const learners = db
    .membersOf(orgId)
    .filter((m) => m.role === 'student')
    .map((m) => m.userId);
  const videos = [...learning.items.values()].filter((item) => {
    if (item.itemType !== 'video' || !item.mediaId) return false;
    const lecture = learning.lectures.get(item.lectureId);
    return lecture !== undefined && learning.courses.get(lecture.courseId)?.orgId === orgId;
  });
  if (learners.length === 0 || videos.length === 0) return;
  for (let day = 1; day <= DAYS; day++) {
    // Busier on weekdays, a slow week every month.
    const base = now - day * DAY_MS;
    const weekday = new Date(base).getUTCDay();
    const load =
      (weekday === 0 || weekday === 6 ? 1 : 3) + ((day * 7) % 5) - (day % 30 < 7 ? 2 : 0);
    for (let n = 0; n < Math.max(0, load); n++) {
      const userId = learners[(day + n) % learners.length]!;
      const item = videos[(day * 3 + n) % videos.length]!;
      const at = base + (9 + n) * 3600 * 1000;
      const session = `seed-${day}-${n}`;
      learning.contentEvents.push({
        userId,
        orgId,
        eventType: 'app_opened',
        sessionId: `${session}-open`,
        mediaId: null,
        lectureId: null,
        at,
      });
      const view = {
        userId,
        orgId,
        sessionId: session,
        mediaId: item.mediaId,
        lectureId: item.lectureId,
      };
      learning.contentEvents.push({ ...view, eventType: 'video_view', at: at + 60_000 });
      if ((day + n) % 3 !== 0) {
        learning.contentEvents.push({
          ...view,
          eventType: 'video_completed',
          at: at + 20 * 60_000,
        });
      }
    }
  }
}
