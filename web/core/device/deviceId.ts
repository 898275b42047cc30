import { isInShell } from '../shell/bridge';
import { shellStore } from '../shell/store';
import { readJson, writeJson } from '../storage';

export const DEVICE_STORE_FILE = 'device.json';
export const DEVICE_ID_KEY = 'deviceId';

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

function isDeviceId(value: unknown): value is string {
  return typeof value === 'string' && UUID.test(value);
}

async function readOrCreate(): Promise<string> {
  if (isInShell()) {
    const store = shellStore(DEVICE_STORE_FILE);
    const stored = await store.get<unknown>(DEVICE_ID_KEY);
    if (isDeviceId(stored)) return stored;
    const created = crypto.randomUUID();
    await store.set(DEVICE_ID_KEY, created);
    await store.save();
    return created;
  }
  const stored = readJson<unknown>(DEVICE_ID_KEY);
  if (isDeviceId(stored)) return stored;
  const created = crypto.randomUUID();
  writeJson(DEVICE_ID_KEY, created);
  return created;
}

let pending: Promise<string> | null = null;

/**
 * The installation's device identity, created on first use. Every caller shares one read, so
 * two calls at start cannot each create an identity.
 */
export function getDeviceId(): Promise<string> {
  if (!pending) {
    const run = readOrCreate();
    pending = run;
    // An unreachable store must not pin a failure for the rest of the page's life.
    run.catch(() => {
      if (pending === run) pending = null;
    });
  }
  return pending;
}

/** Drops the cached identity read (a fresh page start, for tests). */
export function forgetDeviceId(): void {
  pending = null;
}
