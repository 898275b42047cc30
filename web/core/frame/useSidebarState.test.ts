import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { forgetShellStores } from '../shell/store';
import { forgetSidebarState, useSidebarState } from './useSidebarState';

function setCookie(value: string | null) {
  document.cookie =
    value === null ? 'sidebar_state=; path=/; max-age=0' : `sidebar_state=${value}; path=/`;
}

const press = (init: KeyboardEventInit) =>
  act(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, ...init }));
  });

afterEach(() => setCookie(null));

describe('side-bar state', () => {
  it.each([
    ['no cookie', null, true],
    ['"true"', 'true', true],
    ['"false"', 'false', false],
    ['an unknown value', 'maybe', true],
  ])('starts from the cookie: %s', (_, cookie, expanded) => {
    setCookie(cookie);
    expect(renderHook(() => useSidebarState()).result.current.expanded).toBe(expanded);
  });

  it('toggles with Ctrl+B or Cmd+B, remembers the state, and ignores other keys', async () => {
    const { result } = renderHook(() => useSidebarState());
    await press({ key: 'b', ctrlKey: true });
    expect(result.current.expanded).toBe(false);
    expect(document.cookie).toContain('sidebar_state=false');

    await press({ key: 'b' });
    await press({ key: 'b', ctrlKey: true, shiftKey: true });
    expect(result.current.expanded).toBe(false);

    await press({ key: 'B', metaKey: true });
    expect(result.current.expanded).toBe(true);
    expect(document.cookie).toContain('sidebar_state=true');
  });
});

// The shell keeps no cookies for its app:// page: the state goes to a store file.
describe('side-bar state in the shell', () => {
  // Each test is a fresh page.
  beforeEach(() => {
    forgetSidebarState();
    forgetShellStores();
  });

  const stored = (bridge: ReturnType<typeof installFakeBridge>) =>
    bridge.files.get('preferences.json')?.get('sidebar_state');

  it.each([
    ['collapsed', false],
    ['expanded', true],
  ])('starts %s as the store file remembers', async (_, value) => {
    installFakeBridge({ 'preferences.json': { sidebar_state: value } });
    const { result } = renderHook(() => useSidebarState());
    await waitFor(() => expect(result.current.expanded).toBe(value));
  });

  it('starts expanded when the file holds nothing usable', async () => {
    const bridge = installFakeBridge({ 'preferences.json': { sidebar_state: 'false' } });
    const { result } = renderHook(() => useSidebarState());
    await waitFor(() =>
      expect(bridge.calls.some((c) => c.command === 'plugin:store|get')).toBe(true),
    );
    expect(result.current.expanded).toBe(true);
  });

  it('writes each toggle to the file', async () => {
    const bridge = installFakeBridge();
    const { result } = renderHook(() => useSidebarState());
    await press({ key: 'b', ctrlKey: true });
    expect(result.current.expanded).toBe(false);
    await waitFor(() => expect(stored(bridge)).toBe(false));

    // Another layout of the same page picks up the state at once.
    expect(renderHook(() => useSidebarState()).result.current.expanded).toBe(false);
    await press({ key: 'B', metaKey: true });
    await waitFor(() => expect(stored(bridge)).toBe(true));
  });

  it('keeps a toggle made before the file has answered', async () => {
    const bridge = installFakeBridge({ 'preferences.json': { sidebar_state: true } });
    let answer: () => void = () => {};
    const slow = window.__LUMORA_BRIDGE__!;
    window.__LUMORA_BRIDGE__ = {
      invoke: async (command, args) => {
        if (command === 'plugin:store|get') await new Promise<void>((r) => (answer = r));
        return slow.invoke(command, args);
      },
    };
    const { result } = renderHook(() => useSidebarState());
    await waitFor(() =>
      expect(bridge.calls.some((c) => c.command === 'plugin:store|load')).toBe(true),
    );
    await press({ key: 'b', ctrlKey: true });
    await act(async () => answer());
    await waitFor(() => expect(stored(bridge)).toBe(false));
    expect(result.current.expanded).toBe(false);
  });
});
