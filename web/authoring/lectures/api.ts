// Cache keys of the lecture screens and what refreshes after an item change. The item list key
// is shared with the course content tab and the preview dialogs.
import { z } from 'zod';
import type { QueryClient } from '@tanstack/react-query';
import { endpoint } from '../../core/contract/endpoint';
import { camelizeKeys, mediaAsset } from '../../core/contract/media';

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

/**
 * The tests a quiz item can point at. Only the id and name are read, so the answer is taken
 * loosely (snake-case keys converted) rather than through the test editor's full record.
 */
export const quizOptions = endpoint({
  method: 'GET',
  path: '/tests',
  query: z.object({ limit: z.number().int().max(100) }),
  response: z.preprocess(
    camelizeKeys,
    z.array(
      z
        .object({ id: z.union([z.string(), z.number()]).transform(String), name: z.string() })
        .passthrough(),
    ),
  ),
});
export type QuizOption = z.infer<typeof quizOptions.response>[number];

/** Adds a video or PDF already in the library by a link or id on the outside video service. */
export const importMediaByReference = endpoint({
  method: 'POST',
  path: '/media/import',
  body: z.object({ reference: z.string().trim().min(1) }),
  response: mediaAsset,
});
