import { useCallback, useEffect, useState, type ComponentType } from 'react';
import { useQuery } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import { fileUrl } from '../../core/contract/learning';
import { ErrorPanel } from '../../core/kit';
import { resolveServiceUrl } from '../../core/shell';
import { Spinner, cn } from '../../core/ui';
import type { PdfViewerProps } from '../../learning/document';
import { previewKeys } from './keys';
import { withinLimit } from './limit';

type ViewerModule = { default: ComponentType<PdfViewerProps> };

/** The renderer is a large download; it is fetched the first time a document is previewed. */
export const loadDocumentView = (): Promise<ViewerModule> =>
  import('../../learning/document/PdfDocumentView');

type ViewerState =
  | { state: 'loading' }
  | { state: 'failed' }
  | { state: 'ready'; View: ComponentType<PdfViewerProps> };

/** The document view's code, with a way to ask again when the download failed. */
function useDocumentView(): [ViewerState, () => void] {
  const [attempt, setAttempt] = useState(0);
  const [viewer, setViewer] = useState<ViewerState>({ state: 'loading' });
  useEffect(() => {
    let live = true;
    loadDocumentView().then(
      (module) => live && setViewer({ state: 'ready', View: module.default }),
      () => live && setViewer({ state: 'failed' }),
    );
    return () => {
      live = false;
    };
  }, [attempt]);
  const retry = useCallback(() => {
    setViewer({ state: 'loading' });
    setAttempt((n) => n + 1);
  }, []);
  return [viewer, retry];
}

function Waiting({ className }: { className?: string }) {
  return (
    <div
      role="status"
      aria-label="Đang tải"
      className={cn('flex items-center justify-center rounded-lg border', className)}
    >
      <Spinner className="size-6 text-muted-foreground" />
    </div>
  );
}

/** A library document opened in the learner's reader. */
export function DocumentPreview({ mediaId, compact }: { mediaId: string; compact?: boolean }) {
  const height = compact ? 'h-[90vh]' : 'h-[70vh]';
  const address = useQuery({
    queryKey: previewKeys.fileUrl(mediaId),
    queryFn: ({ signal }) =>
      withinLimit((limited) => call(fileUrl, { params: { mediaId }, signal: limited }), signal),
    retry: false,
  });
  const [viewer, retryViewer] = useDocumentView();

  if (address.isPending) return <Waiting className={height} />;
  if (address.isError) {
    return (
      <ErrorPanel
        message={errorMessage(address.error, 'Không mở được tài liệu.')}
        onRetry={() => void address.refetch()}
      />
    );
  }
  if (viewer.state === 'failed') {
    return (
      <ErrorPanel
        message="Không tải được trình xem tài liệu. Vui lòng thử lại."
        onRetry={retryViewer}
      />
    );
  }
  if (viewer.state === 'loading') return <Waiting className={height} />;
  const { View } = viewer;
  const url = resolveServiceUrl(address.data.url);
  return (
    <div className={height}>
      <View key={url} url={url} size={address.data.sizeBytes ?? null} />
    </div>
  );
}
