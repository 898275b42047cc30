import { useEffect, useRef } from 'react';
import { fetchedThisRun } from '../../core/query';
import { toast } from '../../core/ui';
import type { LearnerCurriculum, LectureItem } from '../model/types';
import { closedItemIds, itemsOpened, lecturesOpened, unlockedLectureIds } from '../model/unlocks';

const announce = (names: string[]) => {
  if (names.length > 0) toast.success(`Đã mở: ${names.join(', ')}`);
};

/**
 * Announces items and lectures that opened between two answers of each kind fetched in this run.
 * A copy restored from the persisted cache is never the baseline: it may be days old, and
 * everything opened since would be announced as news. The items come from the lecture page,
 * which shows only answers fetched during the visit.
 */
export function useUnlockNotices(
  items: LectureItem[] | undefined,
  curriculum: { data?: LearnerCurriculum; dataUpdatedAt: number },
): void {
  const closedBefore = useRef<Set<string> | null>(null);
  const unlockedBefore = useRef<Set<string> | null>(null);
  const fetched = fetchedThisRun(curriculum.dataUpdatedAt) ? curriculum.data : undefined;

  useEffect(() => {
    if (!items) return;
    announce(itemsOpened(closedBefore.current, items));
    closedBefore.current = closedItemIds(items);
  }, [items]);

  useEffect(() => {
    if (!fetched) return;
    announce(lecturesOpened(unlockedBefore.current, fetched));
    unlockedBefore.current = unlockedLectureIds(fetched);
  }, [fetched]);
}
