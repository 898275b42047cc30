import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import type { PDFDocumentProxy, PDFDocumentLoadingTask, RenderTask } from 'pdfjs-dist';
import { getServiceBaseUrl } from '../../core/api';
import { sessionStore } from '../../core/session';
import { ErrorPanel } from '../../core/kit';
import { Button, Spinner, cn } from '../../core/ui';
import { loadPdfjs } from './loadPdfjs';
import { planPdfSource } from './pdfSource';
import { createRangeTransport } from './rangeTransport';
import type { PdfViewerProps } from './PdfViewer';

const LOAD_FAILED = 'Không mở được tài liệu PDF.';

/**
 * The text shown for a failed load. An answer the server refused becomes "HTTP {status}" (as for
 * a refused byte range): the renderer's own sentence is English and names the internal address
 * the file was read from.
 */
export function loadFailureText(reason: unknown): string {
  if (!reason || typeof reason !== 'object') return LOAD_FAILED;
  const { name, status, message } = reason as {
    name?: unknown;
    status?: unknown;
    message?: unknown;
  };
  if (name === 'ResponseException') {
    return typeof status === 'number' && status > 0 ? `HTTP ${status}` : LOAD_FAILED;
  }
  return reason instanceof Error && typeof message === 'string' && message ? message : LOAD_FAILED;
}

function useContainerWidth() {
  const [width, setWidth] = useState(0);
  const observer = useRef<ResizeObserver | null>(null);
  const ref = useCallback((node: HTMLElement | null) => {
    observer.current?.disconnect();
    observer.current = null;
    if (!node) return;
    setWidth(node.clientWidth);
    if (typeof ResizeObserver === 'undefined') return;
    observer.current = new ResizeObserver(() => setWidth(node.clientWidth));
    observer.current.observe(node);
  }, []);
  return [width, ref] as const;
}

function PdfPage({
  doc,
  pageNumber,
  width,
  hidden,
}: {
  doc: PDFDocumentProxy;
  pageNumber: number;
  width: number;
  hidden: boolean;
}) {
  const canvasRef = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas || width <= 0) return;
    let cancelled = false;
    let task: RenderTask | null = null;
    void doc.getPage(pageNumber).then((page) => {
      if (cancelled) return;
      const ratio = window.devicePixelRatio || 1;
      const natural = page.getViewport({ scale: 1 });
      const viewport = page.getViewport({ scale: (width / natural.width) * ratio });
      canvas.width = Math.floor(viewport.width);
      canvas.height = Math.floor(viewport.height);
      canvas.style.width = `${Math.floor(viewport.width / ratio)}px`;
      task = page.render({ canvas, viewport });
      task.promise.catch(() => undefined);
    });
    return () => {
      cancelled = true;
      task?.cancel();
    };
  }, [doc, pageNumber, width]);

  return (
    <div
      data-page={pageNumber}
      aria-hidden={hidden || undefined}
      inert={hidden}
      className={cn(
        hidden ? 'pointer-events-none invisible absolute top-0 left-0' : 'flex justify-center',
      )}
    >
      <canvas ref={canvasRef} className="block h-auto max-w-full bg-white shadow-sm" />
    </div>
  );
}

/** The viewer proper, loaded on demand together with the renderer. */
export default function PdfDocumentView({ url, size, onLoad, onLastPage }: PdfViewerProps) {
  const [width, containerRef] = useContainerWidth();
  const [doc, setDoc] = useState<PDFDocumentProxy | null>(null);
  const [pages, setPages] = useState(0);
  const [page, setPage] = useState(1);
  const [error, setError] = useState<string | null>(null);
  const [reload, setReload] = useState(0);
  const callbacks = useRef({ onLoad, onLastPage });
  useEffect(() => {
    callbacks.current = { onLoad, onLastPage };
  });
  const lastPageReported = useRef(false);

  useEffect(() => {
    let task: PDFDocumentLoadingTask | null = null;
    let done = false;
    const fail = (text: string) => {
      if (done) return;
      done = true;
      setError(text || LOAD_FAILED);
      void task?.destroy();
    };
    void (async () => {
      let pdfjs: Awaited<ReturnType<typeof loadPdfjs>>;
      try {
        pdfjs = await loadPdfjs();
      } catch {
        return fail(LOAD_FAILED);
      }
      if (done) return;
      const plan = planPdfSource(url, size, getServiceBaseUrl(), sessionStore.get()?.accessToken);
      const params: Parameters<typeof pdfjs.getDocument>[0] & object = { isEvalSupported: false };
      if (plan.kind === 'ranged') {
        params.range = createRangeTransport(
          pdfjs.PDFDataRangeTransport,
          plan.url,
          plan.length,
          (e) => fail(e.message),
        );
        params.disableAutoFetch = true;
        params.disableStream = true;
      } else {
        params.url = plan.url;
        if (plan.kind === 'service') params.httpHeaders = plan.headers;
      }
      task = pdfjs.getDocument(params);
      task.promise.then(
        (loaded) => {
          if (done) return;
          setDoc(loaded);
          setPages(loaded.numPages);
          setPage((current) => Math.min(current, loaded.numPages));
          setError(null);
          callbacks.current.onLoad?.(loaded.numPages);
        },
        (reason: unknown) => fail(loadFailureText(reason)),
      );
    })();
    return () => {
      done = true;
      setDoc(null);
      void task?.destroy();
    };
  }, [url, size, reload]);

  useEffect(() => {
    if (pages > 0 && page >= pages && !lastPageReported.current) {
      lastPageReported.current = true;
      callbacks.current.onLastPage?.();
    }
  }, [page, pages]);

  const go = (to: number) => setPage(Math.min(Math.max(1, to), Math.max(1, pages)));

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (pages <= 0) return;
    if (event.key === 'ArrowRight' || event.key === 'PageDown') {
      event.preventDefault();
      go(page + 1);
    } else if (event.key === 'ArrowLeft' || event.key === 'PageUp') {
      event.preventDefault();
      go(page - 1);
    }
  };

  if (error !== null) {
    return (
      <div className="flex h-full flex-col justify-center p-4">
        <ErrorPanel
          title="Không mở được tài liệu PDF"
          message={error}
          onRetry={() => {
            setError(null);
            setReload((n) => n + 1);
          }}
        />
      </div>
    );
  }

  const shown = doc ? [page - 1, page, page + 1].filter((n) => n >= 1 && n <= pages) : [];
  return (
    <div className="flex h-full min-h-0 flex-col overflow-hidden rounded-lg border bg-card">
      <div className="flex items-center justify-between gap-2 border-b px-3 py-2">
        <span className="text-sm text-muted-foreground tabular-nums">
          {pages > 0 ? `Trang ${page} / ${pages}` : 'Đang tải tài liệu…'}
        </span>
        <div className="flex items-center gap-1">
          <Button
            variant="ghost"
            size="icon"
            aria-label="Trang trước"
            disabled={pages === 0 || page <= 1}
            onClick={() => go(page - 1)}
          >
            <ChevronLeft aria-hidden="true" />
          </Button>
          <Button
            variant="ghost"
            size="icon"
            aria-label="Trang sau"
            disabled={pages === 0 || page >= pages}
            onClick={() => go(page + 1)}
          >
            <ChevronRight aria-hidden="true" />
          </Button>
        </div>
      </div>
      <div
        tabIndex={0}
        aria-label="Tài liệu PDF"
        onKeyDown={onKeyDown}
        className="relative min-h-0 flex-1 overflow-auto bg-muted/40 p-3 focus-visible:outline-2 focus-visible:outline-ring"
      >
        <div ref={containerRef} className="relative w-full">
          {!doc ? (
            <div
              role="status"
              aria-label="Đang tải"
              className="flex h-24 items-center justify-center"
            >
              <Spinner className="size-6 text-muted-foreground" />
            </div>
          ) : (
            shown.map((n) => (
              <PdfPage key={n} doc={doc} pageNumber={n} width={width} hidden={n !== page} />
            ))
          )}
        </div>
      </div>
    </div>
  );
}
