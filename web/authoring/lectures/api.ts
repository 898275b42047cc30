// Cache keys of the lecture screens and what refreshes after an item change. The item list key
// is shared with the course content tab and the preview dialogs.
import type { QueryClient } from '@tanstack/react-query';

export const lectureKeys = {
  /** Every lecture list and a lecture's unlock rules sit under it. */
  all: ['lectures'] as const,
  library: (search: string) => ['lectures', 'library', search] as const,
  unlockRules: (lectureId: string) => ['lectures', lectureId, 'unlock-rules'] as const,
  one: (lectureId: string) => ['lecture', lectureId] as const,
  chapter: (chapterId: string) => ['chapter', chapterId] as const,
  items: (lectureId: string) => ['lecture-items', lectureId] as const,
  quizOptions: ['quiz-options'] as const,
};

/** Rules follow item positions, so every item change refreshes them as well. */
export async function invalidateAfterItemChange(
  client: QueryClient,
  lectureId: string,
  { allLectures = false }: { allLectures?: boolean } = {},
): Promise<void> {
  await Promise.all([
    client.invalidateQueries({ queryKey: lectureKeys.items(lectureId) }),
    client.invalidateQueries({ queryKey: lectureKeys.one(lectureId) }),
    client.invalidateQueries({
      queryKey: allLectures ? lectureKeys.all : lectureKeys.unlockRules(lectureId),
    }),
    client.invalidateQueries({ queryKey: ['courses', 'unlock'] }),
  ]);
}
