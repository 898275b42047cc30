import { useEffect, useRef } from 'react';
import { toast } from '../../core/ui';
import type { LearnerCurriculum, LectureItem } from '../model/types';
import { closedItemIds, itemsOpened, lecturesOpened, unlockedLectureIds } from '../model/unlocks';

const announce = (names: string[]) => {
  if (names.length > 0) toast.success(`Đã mở: ${names.join(', ')}`);
};

/** Announces items and lectures that opened since the previous answer of each kind. */
export function useUnlockNotices(
  items: LectureItem[] | undefined,
  curriculum: LearnerCurriculum | undefined,
): void {
  const closedBefore = useRef<Set<string> | null>(null);
  const unlockedBefore = useRef<Set<string> | null>(null);

  useEffect(() => {
    if (!items) return;
    announce(itemsOpened(closedBefore.current, items));
    closedBefore.current = closedItemIds(items);
  }, [items]);

  useEffect(() => {
    if (!curriculum) return;
    announce(lecturesOpened(unlockedBefore.current, curriculum));
    unlockedBefore.current = unlockedLectureIds(curriculum);
  }, [curriculum]);
}
