import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { useSidebarState } from './useSidebarState';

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
