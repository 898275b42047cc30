import { createAsyncStoragePersister } from '@tanstack/query-async-storage-persister';
import type {
  AsyncStorage,
  PersistedClient,
  Persister,
  PersistQueryClientOptions,
} from '@tanstack/react-query-persist-client';
import { sessionStore } from '../session/SessionStore';
import { isInShell } from '../shell/bridge';
import { shellStore } from '../shell/store';
import { GC_TIME_MS } from './client';
import { containsSecret } from './secrets';

/** Change it whenever cached shapes change incompatibly: older copies are then dropped. */
export const CACHE_BUSTER = '2026-10-07-session-devices';
export const CACHE_MAX_AGE_MS = GC_TIME_MS;
export const CACHE_WRITE_INTERVAL_MS = 1000;
export const CACHE_STORE_FILE = 'query-cache.json';
/** The key of the copy: inside the shell's store file, or in local storage outside the shell. */
export const CACHE_KEY = 'lumora.query-cache';

function sessionSecrets(): string[] {
  const session = sessionStore.get();
  return session ? [session.accessToken, session.refreshToken ?? ''] : [];
}

type DehydratedQuery = PersistedClient['clientState']['queries'][number];

/**
 * True for values that come back from JSON as they went in: a Set or a Map would come back as
 * `{}`, a Date as text, and a screen would then call methods the restored value lacks.
 */
export function isPlainJson(value: unknown): boolean {
  if (value === null) return true;
  switch (typeof value) {
    case 'string':
    case 'boolean':
      return true;
    case 'number':
      return Number.isFinite(value);
    case 'object': {
      if (Array.isArray(value)) return value.every(isPlainJson);
      const proto = Object.getPrototypeOf(value) as unknown;
      if (proto !== Object.prototype && proto !== null) return false;
      // Undefined members are left out by JSON, the same as absent ones.
      return Object.values(value).every((member) => member === undefined || isPlainJson(member));
    }
    default:
      return false;
  }
}

function isPersistable(key: unknown, data: unknown): boolean {
  const known = sessionSecrets();
  return (
    isPlainJson(key) &&
    isPlainJson(data) &&
    !containsSecret(key, known) &&
    !containsSecret(data, known)
  );
}

/** The parts of a cached query the persistence decision looks at. */
export interface PersistCandidate {
  queryKey: unknown;
  state: { status: string; data?: unknown };
}

export function shouldPersistQuery(query: PersistCandidate): boolean {
  return query.state.status === 'success' && isPersistable(query.queryKey, query.state.data);
}

/** Keeps only successful, secret-free queries and never any mutation. */
export function sanitizeClient(client: PersistedClient): PersistedClient {
  return {
    ...client,
    clientState: {
      ...client.clientState,
      mutations: [],
      queries: client.clientState.queries.filter(
        (q: DehydratedQuery) =>
          q.state.status === 'success' && isPersistable(q.queryKey, q.state.data),
      ),
    },
  };
}

export function serializeClient(client: PersistedClient): string {
  return JSON.stringify(sanitizeClient(client));
}

/** Decides whether a restored query's data may be handed to the screens. */
export type RestoreCheck = (queryKey: unknown, data: unknown) => boolean;

/**
 * Parses a stored copy; throws on anything malformed so the copy gets deleted. Entries that
 * `fits` refuses are dropped one by one; the rest of the copy is kept.
 */
export function deserializeClient(text: string, fits: RestoreCheck = () => true): PersistedClient {
  const parsed = JSON.parse(text) as Partial<PersistedClient> | null;
  if (
    !parsed ||
    typeof parsed !== 'object' ||
    typeof parsed.buster !== 'string' ||
    typeof parsed.timestamp !== 'number' ||
    !Number.isFinite(parsed.timestamp) ||
    !parsed.clientState ||
    !Array.isArray(parsed.clientState.queries)
  ) {
    throw new Error('persisted query cache is malformed');
  }
  const client = sanitizeClient({
    ...(parsed as PersistedClient),
    clientState: { ...parsed.clientState, mutations: [] },
  });
  const queries = client.clientState.queries
    .filter((q: DehydratedQuery) => {
      if (fits(q.queryKey, q.state.data)) return true;
      console.warn('persisted query dropped: its data does not fit the declared shape', q.queryKey);
      return false;
    })
    // A copy is shown at once but is never taken for fresh: the copy is written at most once a
    // second, so a change made just before the page went away may be missing from it.
    .map((q: DehydratedQuery) => ({ ...q, state: { ...q.state, isInvalidated: true } }));
  return { ...client, clientState: { ...client.clientState, queries } };
}

/** Restores a stored copy, checking each entry against the declared shape of its key. */
export async function restoreClient(text: string): Promise<PersistedClient> {
  const { fitsCachedShape } = await import('./shapes');
  return deserializeClient(text, fitsCachedShape);
}

function shellCacheStorage(): AsyncStorage<string> {
  const store = shellStore(CACHE_STORE_FILE);
  return {
    getItem: async (key) => {
      const value = await store.get<unknown>(key);
      return typeof value === 'string' ? value : null;
    },
    setItem: async (key, value) => {
      await store.set(key, value);
      await store.save();
    },
    removeItem: async (key) => {
      await store.delete(key);
      await store.save();
    },
  };
}

function localCacheStorage(): AsyncStorage<string> {
  return {
    getItem: (key) => window.localStorage.getItem(key),
    setItem: (key, value) => window.localStorage.setItem(key, value),
    removeItem: (key) => window.localStorage.removeItem(key),
  };
}

export function cacheStorage(): AsyncStorage<string> {
  return isInShell() ? shellCacheStorage() : localCacheStorage();
}

export function createCachePersister(storage: AsyncStorage<string> = cacheStorage()): Persister {
  return createAsyncStoragePersister({
    storage,
    key: CACHE_KEY,
    throttleTime: CACHE_WRITE_INTERVAL_MS,
    serialize: serializeClient,
    deserialize: restoreClient,
  });
}

export function cachePersistOptions(
  persister: Persister,
): Omit<PersistQueryClientOptions, 'queryClient'> {
  return {
    persister,
    buster: CACHE_BUSTER,
    maxAge: CACHE_MAX_AGE_MS,
    dehydrateOptions: {
      shouldDehydrateQuery: shouldPersistQuery,
      shouldDehydrateMutation: () => false,
    },
  };
}
