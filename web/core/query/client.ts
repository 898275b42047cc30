import { QueryClient } from '@tanstack/react-query';

export const STALE_TIME_MS = 5 * 60 * 1000;
export const GC_TIME_MS = 24 * 60 * 60 * 1000;

/** When this run of the page started. */
const RUN_STARTED_AT = Date.now();

/**
 * True for data the page fetched in this run, false for a copy restored from the persisted
 * cache (it keeps the time of its fetch in an earlier run).
 */
export function fetchedThisRun(dataUpdatedAt: number): boolean {
  return dataUpdatedAt >= RUN_STARTED_AT;
}

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { staleTime: STALE_TIME_MS, gcTime: GC_TIME_MS, retry: 1 },
    },
  });
}
