import { beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { isInShell } from './bridge';
import { forgetShellStores, shellStore } from './store';

beforeEach(() => forgetShellStores());

describe('shell store client', () => {
  it('is inside the shell exactly when the bridge object is present', () => {
    expect(isInShell()).toBe(false);
    installFakeBridge();
    expect(isInShell()).toBe(true);
  });

  it('loads each file once, even for concurrent first operations, and passes the handle on', async () => {
    const bridge = installFakeBridge({ 'a.json': { k: 1 } });
    const store = shellStore('a.json');
    const [value, missing] = await Promise.all([store.get('k'), store.get('nope'), store.set('n', { x: [1] })]);
    await store.save();
    expect(value).toBe(1);
    expect(missing).toBeUndefined();
    expect(await store.get('n')).toEqual({ x: [1] });
    expect(shellStore('a.json')).toBe(store);
    const loads = bridge.calls.filter((c) => c.command === 'plugin:store|load');
    expect(loads).toEqual([{ command: 'plugin:store|load', args: { path: 'a.json', options: {} } }]);
    const rid = 0;
    expect(bridge.calls.find((c) => c.command === 'plugin:store|set')?.args).toEqual({ rid, key: 'n', value: { x: [1] } });
  });

  it('turns a rejected command into an Error carrying the shell text and retries the load later', async () => {
    let fail = true;
    const fake = installFakeBridge();
    window.__LUMORA_BRIDGE__ = {
      invoke: (command, args) => (fail ? Promise.reject('store file is busy') : fake.invoke(command, args)),
    };
    const store = shellStore('b.json');
    await expect(store.get('k')).rejects.toThrow('store file is busy');
    fail = false;
    expect(await store.get('k')).toBeUndefined();
  });
});
