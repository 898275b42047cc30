import { lazy, Suspense } from 'react';
import { Spinner } from '../../core/ui';

export interface PdfViewerProps {
  /** The document's address, absolute or relative to the service base URL. */
  url: string;
  /** File size in bytes when known: large files elsewhere than the service are read in ranges. */
  size?: number | null;
  onLoad?: (pageCount: number) => void;
  /** Called once per document when its last page is shown. */
  onLastPage?: () => void;
}

const PdfDocumentView = lazy(() => import('./PdfDocumentView'));

export function PdfViewerFallback() {
  return (
    <div
      role="status"
      aria-label="Đang tải"
      className="flex h-full min-h-24 items-center justify-center"
    >
      <Spinner className="size-6 text-muted-foreground" />
    </div>
  );
}

/** One PDF page at a time with paging; the renderer is fetched the first time one is shown. */
export function PdfViewer(props: PdfViewerProps) {
  return (
    <Suspense fallback={<PdfViewerFallback />}>
      {/* A new address starts over: page 1, no error, last-page guard reset. */}
      <PdfDocumentView key={props.url} {...props} />
    </Suspense>
  );
}
