import { itemName, lectureItemFacts } from './items';
import { explicitlyClosed } from './outline';
import type { LearnerCurriculum, LectureItem } from './types';

export const closedItemIds = (items: LectureItem[]): Set<string> =>
  new Set(items.filter((i) => explicitlyClosed(i.lock)).map((i) => i.id));

/** Display names of items that were closed in the previous answer and are open now. */
export function itemsOpened(
  closedBefore: ReadonlySet<string> | null,
  items: LectureItem[],
): string[] {
  if (!closedBefore) return [];
  return items
    .filter((i) => closedBefore.has(i.id) && !explicitlyClosed(i.lock))
    .map((i) => itemName(lectureItemFacts(i)));
}

export function unlockedLectureIds(curriculum: LearnerCurriculum): Set<string> {
  const ids = new Set<string>();
  for (const chapter of curriculum.chapters) {
    for (const lecture of chapter.lectures) if (!lecture.locked) ids.add(lecture.id);
  }
  return ids;
}

/** Titles of lectures unlocked now that were locked or absent before. */
export function lecturesOpened(
  unlockedBefore: ReadonlySet<string> | null,
  curriculum: LearnerCurriculum,
): string[] {
  if (!unlockedBefore) return [];
  const titles: string[] = [];
  for (const chapter of curriculum.chapters) {
    for (const lecture of chapter.lectures) {
      if (!lecture.locked && !unlockedBefore.has(lecture.id)) titles.push(lecture.title);
    }
  }
  return titles;
}
