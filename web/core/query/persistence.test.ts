import { MutationObserver, QueryClient } from '@tanstack/react-query';
import {
  persistQueryClientRestore,
  persistQueryClientSave,
  persistQueryClientSubscribe,
  type AsyncStorage,
} from '@tanstack/react-query-persist-client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { session } from '../../test/fixtures';
import { sessionStore } from '../session/SessionStore';
import { forgetShellStores } from '../shell/store';
import { createQueryClient, GC_TIME_MS, STALE_TIME_MS } from './client';
import {
  CACHE_BUSTER,
  CACHE_KEY,
  cacheStorage,
  cachePersistOptions,
  createCachePersister,
} from './persistence';

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  const writes: string[] = [];
  const storage: AsyncStorage<string> = {
    getItem: async (key) => data.get(key) ?? null,
    setItem: async (key, value) => {
      writes.push(value);
      data.set(key, value);
    },
    removeItem: async (key) => {
      data.delete(key);
    },
  };
  return { storage, data, writes };
}

// The persistence helpers are typed against their own copy of the query core; the runtime objects
// are the same shape, so one cast here keeps the tests readable.
type PersistClient = Parameters<typeof persistQueryClientSave>[0]['queryClient'];
const asPersistClient = (client: QueryClient) => client as unknown as PersistClient;

const JWT = 'eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MSJ9.c2lnbmF0dXJl';

beforeEach(() => {
  sessionStore.set(
    session({ accessToken: 'opaque-access-123', refreshToken: 'opaque-refresh-456' }),
  );
  forgetShellStores();
});

afterEach(() => {
  sessionStore.clear();
  vi.useRealTimers();
});

describe('query client defaults', () => {
  it('keeps results fresh 5 minutes, 24 hours in memory, and retries once', () => {
    const defaults = createQueryClient().getDefaultOptions().queries;
    expect([defaults?.staleTime, defaults?.gcTime, defaults?.retry]).toEqual([
      STALE_TIME_MS,
      GC_TIME_MS,
      1,
    ]);
    expect([STALE_TIME_MS, GC_TIME_MS]).toEqual([300_000, 86_400_000]);
  });
});

describe('persisting the cache', () => {
  it('writes only successful queries free of credentials, and never a mutation', async () => {
    const { storage, data } = memoryStorage();
    const persister = createCachePersister(storage);
    const client = new QueryClient();
    client.setQueryData(['courses', 'list', { page: 1 }], [{ id: 'c1', title: 'Vi mạch' }]);
    client.setQueryData(['login', { email: 'a@b.vn', password: 'hunter2' }], { ok: true });
    client.setQueryData(['me'], { id: 'u1', accessToken: 'x' });
    client.setQueryData(['by-token', 'opaque-access-123'], 1);
    client.setQueryData(['signed', JWT], 1);
    client.setQueryData(['nested'], { a: [{ b: { refreshToken: 'r' } }] });
    await client
      .prefetchQuery({
        queryKey: ['broken'],
        queryFn: () => Promise.reject(new Error('x')),
        retry: 0,
      })
      .catch(() => undefined);
    await new MutationObserver(client, { mutationFn: async (_v: object) => 1 }).mutate({
      password: 'p',
    });

    await persistQueryClientSave({
      queryClient: asPersistClient(client),
      ...cachePersistOptions(persister),
    });

    const text = data.get(CACHE_KEY)!;
    const saved = JSON.parse(text);
    expect(saved.buster).toBe(CACHE_BUSTER);
    expect(typeof saved.timestamp).toBe('number');
    expect(saved.clientState.queries.map((q: { queryKey: unknown }) => q.queryKey)).toEqual([
      ['courses', 'list', { page: 1 }],
    ]);
    expect(saved.clientState.mutations).toEqual([]);
    for (const secret of ['hunter2', 'opaque-access-123', JWT, 'password', 'Token']) {
      expect(text).not.toContain(secret);
    }
  });

  it('filters again at write time whatever the caller hands over', async () => {
    const { storage, data } = memoryStorage();
    const persister = createCachePersister(storage);
    const client = new QueryClient();
    client.setQueryData(['ok'], 1);
    client.setQueryData(['session'], { refreshToken: 'r' });
    await new MutationObserver(client, { mutationFn: async () => 1 }).mutate();
    // No dehydrate filters: everything, mutations included, reaches the persister.
    await persistQueryClientSave({
      queryClient: asPersistClient(client),
      persister,
      buster: CACHE_BUSTER,
      dehydrateOptions: { shouldDehydrateMutation: () => true, shouldDehydrateQuery: () => true },
    });
    const saved = JSON.parse(data.get(CACHE_KEY)!);
    expect(saved.clientState.queries.map((q: { queryKey: unknown }) => q.queryKey)).toEqual([
      ['ok'],
    ]);
    expect(saved.clientState.mutations).toEqual([]);
  });

  it('writes at most once per second however often the cache changes', async () => {
    vi.useFakeTimers();
    const { storage, writes } = memoryStorage();
    const client = new QueryClient();
    const stop = persistQueryClientSubscribe({
      queryClient: asPersistClient(client),
      ...cachePersistOptions(createCachePersister(storage)),
    });
    for (let n = 0; n < 5; n++) client.setQueryData(['n'], n);
    await vi.advanceTimersByTimeAsync(0);
    expect(writes).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(999);
    expect(writes).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(writes).toHaveLength(2);
    expect(JSON.parse(writes[1]!).clientState.queries[0].state.data).toBe(4);
    stop();
  });

  it('keeps the copy in the shell store file under one key inside the shell', async () => {
    const bridge = installFakeBridge();
    const client = new QueryClient();
    client.setQueryData(['courses'], ['c1']);
    await persistQueryClientSave({
      queryClient: asPersistClient(client),
      ...cachePersistOptions(createCachePersister(cacheStorage())),
    });
    const stored = bridge.files.get('query-cache.json');
    expect([...(stored?.keys() ?? [])]).toEqual([CACHE_KEY]);
    expect(JSON.parse(stored?.get(CACHE_KEY) as string).clientState.queries).toHaveLength(1);
    expect(bridge.calls.map((c) => c.command)).toContain('plugin:store|save');
    expect(window.localStorage.getItem(CACHE_KEY)).toBeNull();
  });
});

describe('restoring the cache', () => {
  const copy = (fields: Record<string, unknown>) =>
    JSON.stringify({
      buster: CACHE_BUSTER,
      timestamp: Date.now(),
      clientState: {
        mutations: [],
        queries: [
          {
            queryKey: ['courses'],
            queryHash: '["courses"]',
            state: {
              data: ['c1'],
              status: 'success',
              dataUpdatedAt: Date.now(),
              fetchStatus: 'idle',
            },
          },
        ],
      },
      ...fields,
    });

  it.each([
    ['a current copy', copy({}), true],
    ['another buster', copy({ buster: '2020-01-01-old' }), false],
    ['no timestamp', copy({ timestamp: undefined }), false],
    ['older than 24 hours', copy({ timestamp: Date.now() - 86_400_001 }), false],
    ['corrupt JSON', '{"buster": "2026-', false],
    ['not an object', '42', false],
    ['no client state', JSON.stringify({ buster: CACHE_BUSTER, timestamp: Date.now() }), false],
  ])('%s', async (_name, text, restored) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { storage, data } = memoryStorage({ [CACHE_KEY]: text });
    const client = new QueryClient();
    // A copy that cannot be read rejects the restore after deleting it; the page starts empty.
    await persistQueryClientRestore({
      queryClient: asPersistClient(client),
      ...cachePersistOptions(createCachePersister(storage)),
    }).catch(() => undefined);
    expect(client.getQueryData(['courses'])).toEqual(restored ? ['c1'] : undefined);
    expect(data.has(CACHE_KEY)).toBe(restored);
  });

  it('shows a restored copy at once but reads it again when a screen asks', async () => {
    const { storage } = memoryStorage({ [CACHE_KEY]: copy({}) });
    const client = createQueryClient();
    await persistQueryClientRestore({
      queryClient: asPersistClient(client),
      ...cachePersistOptions(createCachePersister(storage)),
    });
    expect(client.getQueryData(['courses'])).toEqual(['c1']);
    // Written a moment ago, well within the fresh time, and still read again.
    const queryFn = vi.fn(async () => ['c1', 'c2']);
    await expect(client.fetchQuery({ queryKey: ['courses'], queryFn })).resolves.toEqual([
      'c1',
      'c2',
    ]);
    expect(queryFn).toHaveBeenCalledTimes(1);
  });

  it('never brings back mutations or credential-bearing entries from a stored copy', async () => {
    const text = JSON.stringify({
      ...JSON.parse(copy({})),
      clientState: {
        mutations: [{ mutationKey: ['x'], state: { status: 'pending', variables: {} } }],
        queries: [
          {
            queryKey: ['login', { password: 'p' }],
            queryHash: 'h',
            state: { data: 1, status: 'success', dataUpdatedAt: Date.now() },
          },
        ],
      },
    });
    const { storage } = memoryStorage({ [CACHE_KEY]: text });
    const client = new QueryClient();
    await persistQueryClientRestore({
      queryClient: asPersistClient(client),
      ...cachePersistOptions(createCachePersister(storage)),
    });
    expect(client.getMutationCache().getAll()).toEqual([]);
    expect(client.getQueryCache().getAll()).toEqual([]);
  });
});

describe('cached data is plain JSON', () => {
  it('never writes data that JSON would change, so nothing comes back as `{}`', async () => {
    const { storage, data } = memoryStorage();
    const client = new QueryClient();
    client.setQueryData(['ids', 'list'], ['a', 'b']);
    client.setQueryData(['ids', 'set'], new Set(['a']));
    client.setQueryData(['ids', 'map'], { byId: new Map([['a', 1]]) });
    client.setQueryData(['when'], [new Date(0)]);
    client.setQueryData(['nan'], { score: Number.NaN });
    client.setQueryData(['optional'], { note: undefined, id: 'x' });
    await persistQueryClientSave({
      queryClient: asPersistClient(client),
      ...cachePersistOptions(createCachePersister(storage)),
    });
    const saved = JSON.parse(data.get(CACHE_KEY)!);
    expect(saved.clientState.queries.map((q: { queryKey: unknown }) => q.queryKey)).toEqual([
      ['ids', 'list'],
      ['optional'],
    ]);
  });
});

describe('restoring entries against their declared shapes', () => {
  const entry = (queryKey: unknown[], data: unknown) => ({
    queryKey,
    queryHash: JSON.stringify(queryKey),
    state: { data, status: 'success', dataUpdatedAt: Date.now(), fetchStatus: 'idle' },
  });
  const course = {
    id: 'c1',
    title: 'Thiết kế số',
    priceVnd: 0,
    curriculum: [{ id: 'ch1', title: 'Mở đầu', lectures: [] }],
  };
  const grant = {
    id: 'e1',
    courseId: 'c1',
    name: 'Thiết kế số',
    type: 'self',
    status: 'active',
    termStart: null,
    termEnd: null,
    thumbnailUrl: null,
    courseStatus: 'published',
  };

  it.each([
    // The copy an older build wrote: granted ids kept in a Set, stored as `{}`.
    ['granted chapters stored from a Set', ['learning', 'granted-chapters'], {}, false],
    ['granted chapters as a list', ['learning', 'granted-chapters'], ['ch1'], true],
    ['granted lectures stored from a Set', ['learning', 'granted-lectures'], {}, false],
    ['granted courses', ['learning', 'granted-courses'], [grant], true],
    ['granted courses missing a field', ['learning', 'granted-courses'], [{ id: 'e1' }], false],
    ['a course detail', ['learning', 'catalog', 'course', 'c1'], course, true],
    [
      'a course detail without its curriculum',
      ['learning', 'catalog', 'course', 'c1'],
      { ...course, curriculum: undefined },
      false,
    ],
    ['the catalog as an object', ['learning', 'catalog', 'all'], { items: [course] }, false],
    ['no attempt at a schedule', ['exams', 'my-attempt', 's1'], null, true],
    ['an attempt sheet of the wrong shape', ['exams', 'my-attempt', 's1'], { attempt: 1 }, false],
    ['a key without a declared shape', ['courses', 'list'], { anything: [1] }, true],
  ])('%s', async (_name, queryKey, stored, kept) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const text = JSON.stringify({
      buster: CACHE_BUSTER,
      timestamp: Date.now(),
      clientState: {
        mutations: [],
        queries: [entry(queryKey, stored), entry(['learning', 'progress'], [])],
      },
    });
    const { storage, data } = memoryStorage({ [CACHE_KEY]: text });
    const client = new QueryClient();
    await persistQueryClientRestore({
      queryClient: asPersistClient(client),
      ...cachePersistOptions(createCachePersister(storage)),
    });
    expect(client.getQueryData(queryKey)).toEqual(kept ? stored : undefined);
    // One unfit entry does not cost the rest of the copy.
    expect(client.getQueryData(['learning', 'progress'])).toEqual([]);
    expect(data.has(CACHE_KEY)).toBe(true);
  });
});
