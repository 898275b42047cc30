import { invoke } from './bridge';

// Client of the shell's JSON store files. Each file gets one handle, loaded on first use;
// concurrent first operations share the same load.

type Rid = number;

export interface ShellStore {
  readonly path: string;
  get<T>(key: string): Promise<T | undefined>;
  set(key: string, value: unknown): Promise<void>;
  has(key: string): Promise<boolean>;
  delete(key: string): Promise<boolean>;
  clear(): Promise<void>;
  reset(): Promise<void>;
  keys(): Promise<string[]>;
  values<T = unknown>(): Promise<T[]>;
  entries<T = unknown>(): Promise<[string, T][]>;
  length(): Promise<number>;
  reload(): Promise<void>;
  save(): Promise<void>;
}

class LazyShellStore implements ShellStore {
  private rid: Promise<Rid> | null = null;

  constructor(readonly path: string) {}

  private handle(): Promise<Rid> {
    if (!this.rid) {
      this.rid = invoke<Rid>('plugin:store|load', { path: this.path, options: {} });
      // A failed load must not poison the handle: the next operation tries again.
      this.rid.catch(() => {
        this.rid = null;
      });
    }
    return this.rid;
  }

  private async call<T>(command: string, args: object = {}): Promise<T> {
    const rid = await this.handle();
    return invoke<T>(`plugin:store|${command}`, { rid, ...args });
  }

  async get<T>(key: string): Promise<T | undefined> {
    const answer = await this.call<[T, boolean] | null>('get', { key });
    if (!Array.isArray(answer)) return undefined;
    const [value, present] = answer;
    return present ? value : undefined;
  }

  set(key: string, value: unknown): Promise<void> {
    return this.call('set', { key, value });
  }

  has(key: string): Promise<boolean> {
    return this.call('has', { key });
  }

  delete(key: string): Promise<boolean> {
    return this.call('delete', { key });
  }

  clear(): Promise<void> {
    return this.call('clear');
  }

  reset(): Promise<void> {
    return this.call('reset');
  }

  keys(): Promise<string[]> {
    return this.call('keys');
  }

  values<T = unknown>(): Promise<T[]> {
    return this.call('values');
  }

  entries<T = unknown>(): Promise<[string, T][]> {
    return this.call('entries');
  }

  length(): Promise<number> {
    return this.call('length');
  }

  reload(): Promise<void> {
    return this.call('reload');
  }

  save(): Promise<void> {
    return this.call('save');
  }
}

const stores = new Map<string, ShellStore>();

/** The store file `path` (a plain file name such as "device.json"). */
export function shellStore(path: string): ShellStore {
  let store = stores.get(path);
  if (!store) {
    store = new LazyShellStore(path);
    stores.set(path, store);
  }
  return store;
}

/** Forgets every handle (tests start from a fresh page this way). */
export function forgetShellStores(): void {
  stores.clear();
}

/** Asks the shell whether a store file is already open, without loading it. */
export function openShellStoreId(path: string): Promise<Rid | null> {
  return invoke<Rid | null>('plugin:store|get_store', { path });
}
