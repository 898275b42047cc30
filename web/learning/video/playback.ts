import { request } from '../../core/api';
import { servicePath } from '../../core/paths';

/** What the service answers for `GET /media/{mediaId}/playback`. */
export interface PlaybackRecord {
  /** `embed` selects the outside player; anything else the native one. */
  kind: string;
  url: string;
  thumbnailUrl?: string | null;
}

export type PlayerChoice = 'native' | 'embed';

export const playbackQueryKey = (mediaId: string, player?: PlayerChoice) =>
  ['media', 'playback', mediaId, player ?? 'default'] as const;

/** The lecture page asks without a choice; authoring previews may force one of the players. */
export function fetchPlayback(
  mediaId: string,
  options: { player?: PlayerChoice; signal?: AbortSignal } = {},
): Promise<PlaybackRecord> {
  const query = options.player ? `?player=${options.player}` : '';
  return request<PlaybackRecord>(
    `${servicePath('/media/{mediaId}/playback', { mediaId })}${query}`,
    {
      signal: options.signal,
    },
  );
}
