import { useEffect, useRef } from 'react';
import { useQuery } from '@tanstack/react-query';
import { FileText } from 'lucide-react';
import { errorMessage } from '../../core/api';
import { ErrorPanel } from '../../core/kit';
import { resolveServiceUrl } from '../../core/shell';
import { Spinner } from '../../core/ui';
import { fetchFileUrl, fileUrlQueryKey } from './fileUrl';
import { PdfViewer } from './PdfViewer';

export interface LectureDocumentViewerProps {
  mediaId: string;
  title?: string | null;
  /** The document opened (first load for this media item). */
  onViewed?: () => void;
  /** The reader reached the last page. */
  onFinished?: () => void;
}

export function LectureDocumentViewer({
  mediaId,
  title,
  onViewed,
  onFinished,
}: LectureDocumentViewerProps) {
  const query = useQuery({
    queryKey: fileUrlQueryKey(mediaId),
    queryFn: ({ signal }) => fetchFileUrl(mediaId, signal),
  });
  const viewedFor = useRef<string | null>(null);
  const callbacks = useRef({ onViewed, onFinished });
  useEffect(() => {
    callbacks.current = { onViewed, onFinished };
  });

  if (query.isPending) {
    return (
      <div
        role="status"
        aria-label="Đang tải"
        className="flex h-[70vh] items-center justify-center rounded-lg border"
      >
        <Spinner className="size-6 text-muted-foreground" />
      </div>
    );
  }
  if (query.isError) {
    return (
      <ErrorPanel
        message={errorMessage(query.error, 'Không mở được tài liệu.')}
        onRetry={() => void query.refetch()}
      />
    );
  }

  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center gap-2 text-sm font-medium">
        <FileText className="size-4 text-muted-foreground" aria-hidden="true" />
        <span className="truncate">{title || 'Slide bài giảng'}</span>
      </div>
      <div className="h-[70vh]">
        <PdfViewer
          url={resolveServiceUrl(query.data.url)}
          onLastPage={() => callbacks.current.onFinished?.()}
          onLoad={() => {
            if (viewedFor.current === mediaId) return;
            viewedFor.current = mediaId;
            callbacks.current.onViewed?.();
          }}
        />
      </div>
    </div>
  );
}
