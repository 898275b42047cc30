// The platform-wide limit on devices a learner may be signed in on at once. Until an
// administrator stores one there is no limit, so a fresh service behaves as before.
import type { Database } from '../store/database.js';

const policies = new WeakMap<Database, number>();

export const DEFAULT_MAX_DEVICES = 1;

export function storedDeviceLimit(db: Database): number | undefined {
  return policies.get(db);
}

export function storeDeviceLimit(db: Database, maxConcurrentDevices: number): void {
  policies.set(db, maxConcurrentDevices);
}
