import { request } from '../../core/api';
import { servicePath } from '../../core/paths';

export const fileUrlQueryKey = (mediaId: string) => ['media', 'file-url', mediaId] as const;

export function fetchFileUrl(mediaId: string, signal?: AbortSignal): Promise<{ url: string }> {
  return request<{ url: string }>(servicePath('/media/{mediaId}/file-url', { mediaId }), {
    signal,
  });
}
