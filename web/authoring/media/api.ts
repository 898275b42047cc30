// Library calls and caches shared by the library screen, the upload dialog and the pickers.
import { useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { call } from '../../core/api';
import {
  mediaCapabilitiesCall,
  syncMedia,
  type MediaCapabilities,
} from '../../core/contract/media';
import { queryKeys } from '../../core/query';
import { fileKind } from './fileRule';
import { multipartUpload, videoUpload, type ProgressListener } from './uploads';

export const DEFAULT_CAPABILITIES: MediaCapabilities = {
  videoProvider: 'local',
  fileProvider: 'local',
  players: ['native'],
  defaultPlayer: 'native',
  localVod: true,
  videoUpload: 'multipart',
};

/** Fetched once when first needed and then kept; the defaults stand in until then or on failure. */
export function useMediaCapabilities(): MediaCapabilities {
  const query = useQuery({
    queryKey: queryKeys.media.capabilities,
    queryFn: ({ signal }) => call(mediaCapabilitiesCall, { signal }),
    staleTime: Infinity,
    gcTime: Infinity,
    retry: false,
  });
  return query.data ?? DEFAULT_CAPABILITIES;
}

export function fetchCapabilities(client: QueryClient): Promise<MediaCapabilities> {
  return client
    .fetchQuery({
      queryKey: queryKeys.media.capabilities,
      queryFn: ({ signal }) => call(mediaCapabilitiesCall, { signal }),
      staleTime: Infinity,
      retry: false,
    })
    .catch(() => DEFAULT_CAPABILITIES);
}

export function invalidateMedia(client: QueryClient): Promise<void> {
  return client.invalidateQueries({ queryKey: queryKeys.media.all });
}

export function useInvalidateMedia(): () => Promise<void> {
  const client = useQueryClient();
  return () => invalidateMedia(client);
}

/**
 * One accepted file to the library: a video by the video path (then a sync of the new entry,
 * whose failure does not matter), anything else by the multipart form. Resolves with the id.
 */
export async function uploadToLibrary(
  file: File,
  capabilities: MediaCapabilities,
  purpose: 'lecture' | 'question' | 'course-cover',
  onProgress?: ProgressListener,
  signal?: AbortSignal,
): Promise<string> {
  if (fileKind(file) === 'video') {
    const result = await videoUpload(file, capabilities, onProgress, signal);
    await call(syncMedia, { params: { mediaId: result.id } }).catch(() => undefined);
    return result.id;
  }
  const answer = await multipartUpload(file, purpose, onProgress, signal);
  return answer.id;
}
