import type { PDFDataRangeTransport } from 'pdfjs-dist';

export class RangeRequestError extends Error {
  constructor(readonly status: number) {
    super(`HTTP ${status}`);
  }
}

/** Bytes [begin, end) of the file, whether the server honoured the range (206) or not (200). */
export async function fetchRange(
  url: string,
  begin: number,
  end: number,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  const response = await fetch(url, { headers: { Range: `bytes=${begin}-${end - 1}` }, signal });
  if (response.status === 206) return new Uint8Array(await response.arrayBuffer());
  if (response.status === 200) {
    // The whole file came back: keep only the part that was asked for.
    return new Uint8Array(await response.arrayBuffer()).slice(begin, end);
  }
  void response.body?.cancel().catch(() => undefined);
  throw new RangeRequestError(response.status);
}

type RangeTransportClass = typeof PDFDataRangeTransport;

/**
 * A range transport fetching only what the renderer asks for. A failed range is reported to
 * `onFailure` (the viewer shows it) because the renderer itself would wait for it forever.
 */
export function createRangeTransport(
  Base: RangeTransportClass,
  url: string,
  length: number,
  onFailure: (error: Error) => void,
): PDFDataRangeTransport {
  const abort = new AbortController();
  class Transport extends Base {
    override requestDataRange(begin: number, end: number): void {
      fetchRange(url, begin, end, abort.signal).then(
        (chunk) => this.onDataRange(begin, chunk),
        (error: unknown) => {
          if (abort.signal.aborted) return;
          console.error('PDF range request failed', error);
          onFailure(error instanceof Error ? error : new Error(String(error)));
        },
      );
    }

    override abort(): void {
      abort.abort();
      super.abort();
    }
  }
  return new Transport(length, null);
}
