import type { NativeBridge } from '../core/shell/bridge';

export interface FakeBridge extends NativeBridge {
  calls: { command: string; args: Record<string, unknown> }[];
  files: Map<string, Map<string, unknown>>;
}

/** An in-memory stand-in for the shell's store commands, recording every call. */
export function installFakeBridge(files: Record<string, Record<string, unknown>> = {}): FakeBridge {
  const stores = new Map<string, Map<string, unknown>>(
    Object.entries(files).map(([path, values]) => [path, new Map(Object.entries(values))]),
  );
  const handles: string[] = [];
  const calls: FakeBridge['calls'] = [];
  const fileOf = (args: Record<string, unknown>) => {
    const path = handles[args.rid as number];
    if (path === undefined) throw 'unknown resource id';
    let store = stores.get(path);
    if (!store) stores.set(path, (store = new Map()));
    return store;
  };
  const bridge: FakeBridge = {
    calls,
    files: stores,
    async invoke(command, rawArgs = {}) {
      const args = rawArgs as Record<string, unknown>;
      calls.push({ command, args });
      // Let concurrent callers interleave the way real IPC would.
      await Promise.resolve();
      switch (command) {
        case 'plugin:store|load':
          handles.push(args.path as string);
          return handles.length - 1;
        case 'plugin:store|get': {
          const store = fileOf(args);
          const key = args.key as string;
          return [store.get(key) ?? null, store.has(key)];
        }
        case 'plugin:store|set':
          fileOf(args).set(args.key as string, args.value);
          return null;
        case 'plugin:store|delete':
          return fileOf(args).delete(args.key as string);
        case 'plugin:store|save':
          fileOf(args);
          return null;
        default:
          throw `unknown command ${command}`;
      }
    },
  };
  window.__LUMORA_BRIDGE__ = bridge;
  return bridge;
}
