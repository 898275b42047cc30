import { call } from '../../core/api';
import { fileUrl } from '../../core/contract/learning';

export const fileUrlQueryKey = (mediaId: string) => ['media', 'file-url', mediaId] as const;

export function fetchFileUrl(mediaId: string, signal?: AbortSignal): Promise<{ url: string }> {
  return call(fileUrl, { params: { mediaId }, signal });
}
