import { Loader2 } from 'lucide-react';
import type { MediaAsset, MediaOrigin, MediaStatus, MediaType } from '../../core/contract/media';
import { Badge, cn } from '../../core/ui';

export const STATUS_LABELS: Record<MediaStatus, string> = {
  uploading: 'Đang tải lên',
  processing: 'Đang xử lý',
  ready: 'Sẵn sàng',
  failed: 'Lỗi xử lý',
};

export const TYPE_LABELS: Record<MediaType, string> = {
  video: 'Video',
  pdf: 'PDF',
  image: 'Hình ảnh',
  avatar: 'Ảnh đại diện',
};

export const ORIGIN_LABELS: Record<MediaOrigin, string> = {
  app_upload: 'Ứng dụng',
  provider_sync: 'Bunny',
};

export const STEP_LABELS = {
  probe: 'Phân tích',
  transcode: 'Chuyển mã',
  package: 'Đóng gói',
  thumbnail: 'Ảnh bìa',
} as const;

/** The title, or the file name when there is none. */
export function displayName(entry: Pick<MediaAsset, 'title' | 'fileName'>): string {
  return entry.title?.trim() ? entry.title : entry.fileName;
}

/** The attachment kind questions store for a library type. */
export function attachmentType(type: MediaType): 'image' | 'video' | 'document' {
  if (type === 'pdf') return 'document';
  if (type === 'video') return 'video';
  return 'image';
}

export function StatusBadge({
  status,
  progressPct,
  withProgress = false,
  className,
}: {
  status: MediaStatus;
  progressPct?: number;
  /** Lists add the processing percentage when it is above zero. */
  withProgress?: boolean;
  className?: string;
}) {
  const busy = status === 'uploading' || status === 'processing';
  const variant =
    status === 'ready' ? 'success' : status === 'failed' ? 'destructive' : 'secondary';
  const suffix =
    withProgress && status === 'processing' && progressPct && progressPct > 0
      ? ` ${progressPct}%`
      : '';
  return (
    <Badge
      variant={variant}
      // The theme's success colour is too light for small text on its own tint.
      className={cn(status === 'ready' && 'text-emerald-800 dark:text-emerald-300', className)}
    >
      {busy && <Loader2 className="animate-spin" aria-hidden />}
      {STATUS_LABELS[status]}
      {suffix}
    </Badge>
  );
}
