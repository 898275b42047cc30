export { createQueryClient, fetchedThisRun, STALE_TIME_MS, GC_TIME_MS } from './client';
export { QueryProvider } from './QueryProvider';
export { keyFamily, queryKeys, type KeyFamily, type ListParams } from './keys';
export { CACHE_BUSTER, CACHE_KEY, CACHE_STORE_FILE } from './persistence';
