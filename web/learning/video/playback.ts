import type { z } from 'zod/mini';
import { call } from '../../core/api';
import { playback, type playbackRecord } from '../../core/contract/learning';

/** What the service answers for `GET /media/{mediaId}/playback`. */
export type PlaybackRecord = z.infer<typeof playbackRecord>;

export type PlayerChoice = 'native' | 'embed';

export const playbackQueryKey = (mediaId: string, player?: PlayerChoice) =>
  ['media', 'playback', mediaId, player ?? 'default'] as const;

/** The lecture page asks without a choice; authoring previews may force one of the players. */
export function fetchPlayback(
  mediaId: string,
  options: { player?: PlayerChoice; signal?: AbortSignal } = {},
): Promise<PlaybackRecord> {
  return call(playback, {
    params: { mediaId },
    query: { player: options.player },
    signal: options.signal,
  });
}
