// The course's unlock configuration is read once and shared by the summary bar, every chip and
// every dialog; any saved rule refreshes all of it, since one change moves labels elsewhere too.
import { useQuery, type QueryClient } from '@tanstack/react-query';
import { call } from '../../core/api';
import {
  readCourseUnlock,
  readLectureUnlock,
  type CourseUnlockConfig,
  type ItemRule,
} from '../../core/contract/unlock';

export const unlockKeys = {
  all: ['courses', 'unlock'] as const,
  course: (courseId: string) => ['courses', 'unlock', courseId] as const,
  lecture: (lectureId: string) => ['lectures', lectureId, 'unlock-rules'] as const,
};

export function useCourseUnlock(courseId: string) {
  return useQuery({
    queryKey: unlockKeys.course(courseId),
    queryFn: ({ signal }) => call(readCourseUnlock, { params: { id: courseId }, signal }),
  });
}

export function useLectureUnlock(lectureId: string, enabled = true) {
  return useQuery({
    queryKey: unlockKeys.lecture(lectureId),
    queryFn: ({ signal }) => call(readLectureUnlock, { params: { id: lectureId }, signal }),
    enabled,
  });
}

/** Refreshes every rule cache; resolves once the screens showing them have their new data. */
export async function invalidateUnlockRules(client: QueryClient): Promise<void> {
  await Promise.all([
    client.invalidateQueries({ queryKey: unlockKeys.all }),
    client.invalidateQueries({ queryKey: ['lectures'] }),
  ]);
}

/** An item's rule in the configuration; ids are compared as numbers. */
export function findItemRule(
  config: CourseUnlockConfig | undefined,
  lectureId: string,
  itemId: number | string,
): ItemRule | undefined {
  if (!config) return undefined;
  const id = Number(itemId);
  const own = config.lectures.find((lecture) => lecture.id === lectureId);
  const inLecture = own?.items.find((item) => item.id === id);
  if (inLecture) return inLecture;
  for (const lecture of config.lectures) {
    const found = lecture.items.find((item) => item.id === id);
    if (found) return found;
  }
  return undefined;
}
