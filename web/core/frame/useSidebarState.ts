import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';

export const SIDEBAR_COOKIE = 'sidebar_state';
const SIDEBAR_COOKIE_MAX_AGE = 604_800;
export const NARROW_WINDOW_QUERY = '(max-width: 767px)';

export function readSidebarCookie(): boolean {
  const match = document.cookie
    .split(';')
    .map((part) => part.trim())
    .find((part) => part.startsWith(`${SIDEBAR_COOKIE}=`));
  // Expanded unless the user collapsed it before.
  return match?.slice(SIDEBAR_COOKIE.length + 1) !== 'false';
}

function writeSidebarCookie(expanded: boolean): void {
  document.cookie = `${SIDEBAR_COOKIE}=${expanded}; path=/; max-age=${SIDEBAR_COOKIE_MAX_AGE}`;
}

export function useMediaQuery(query: string): boolean {
  return useSyncExternalStore(
    (onChange) => {
      if (typeof window.matchMedia !== 'function') return () => {};
      const list = window.matchMedia(query);
      list.addEventListener('change', onChange);
      return () => list.removeEventListener('change', onChange);
    },
    () => (typeof window.matchMedia === 'function' ? window.matchMedia(query).matches : false),
  );
}

export interface SidebarState {
  /** Wide windows: expanded (true) or collapsed to icons. */
  expanded: boolean;
  /** Narrow windows show the side bar as a sheet instead. */
  narrow: boolean;
  sheetOpen: boolean;
  setSheetOpen(open: boolean): void;
  toggle(): void;
}

/** Side-bar state remembered in a cookie for a week; Ctrl+B (Cmd+B) toggles it. */
export function useSidebarState(): SidebarState {
  const narrow = useMediaQuery(NARROW_WINDOW_QUERY);
  const [expanded, setExpanded] = useState(readSidebarCookie);
  const [sheetOpen, setSheetOpen] = useState(false);

  const toggle = useCallback(() => {
    if (narrow) {
      setSheetOpen((open) => !open);
      return;
    }
    writeSidebarCookie(!expanded);
    setExpanded(!expanded);
  }, [narrow, expanded]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key.toLowerCase() !== 'b' || !(event.ctrlKey || event.metaKey)) return;
      if (event.altKey || event.shiftKey) return;
      event.preventDefault();
      toggle();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [toggle]);

  return { expanded, narrow, sheetOpen, setSheetOpen, toggle };
}
