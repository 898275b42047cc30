import { useCallback, useEffect, useRef, useState } from 'react';
import { call, errorMessage } from '../../../core/api';
import { runReport, type ReportQuery, type ReportTable } from '../../../core/contract/analytics';

export interface ReportRun {
  table: ReportTable | null;
  error: string | null;
  busy: boolean;
  run: (query: ReportQuery) => Promise<void>;
  retry: () => void;
  /** A table obtained elsewhere (a saved configuration's run). */
  show: (table: ReportTable) => void;
}

/** One report result at a time: a newer run cancels the one in flight. */
export function useReportRun(): ReportRun {
  const [table, setTable] = useState<ReportTable | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const last = useRef<ReportQuery | null>(null);
  const inFlight = useRef<AbortController | null>(null);

  useEffect(() => () => inFlight.current?.abort(), []);

  const run = useCallback(async (query: ReportQuery) => {
    inFlight.current?.abort();
    const controller = new AbortController();
    inFlight.current = controller;
    last.current = query;
    setBusy(true);
    setError(null);
    try {
      const answer = await call(runReport, { body: query, signal: controller.signal });
      if (controller.signal.aborted) return;
      setTable(answer);
    } catch (failure) {
      if (controller.signal.aborted) return;
      setTable(null);
      setError(errorMessage(failure, 'Không chạy được báo cáo.'));
    } finally {
      if (inFlight.current === controller) {
        inFlight.current = null;
        setBusy(false);
      }
    }
  }, []);

  return {
    table,
    error,
    busy,
    run,
    retry: () => {
      if (last.current) void run(last.current);
    },
    show: (answer) => {
      inFlight.current?.abort();
      inFlight.current = null;
      setBusy(false);
      setError(null);
      setTable(answer);
    },
  };
}
