import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { isInShell } from '../shell/bridge';
import { shellStore } from '../shell/store';

export const SIDEBAR_COOKIE = 'sidebar_state';
const SIDEBAR_COOKIE_MAX_AGE = 604_800;
export const NARROW_WINDOW_QUERY = '(max-width: 767px)';
/** The shell keeps no cookies for its page: there the state lives in this store file. */
export const SIDEBAR_STORE_FILE = 'preferences.json';
export const SIDEBAR_STORE_KEY = 'sidebar_state';

// The shell's answer for this page, once known; a toggle replaces it.
let remembered: boolean | undefined;
let reading: Promise<boolean | undefined> | null = null;

function readRememberedInShell(): Promise<boolean | undefined> {
  reading ??= shellStore(SIDEBAR_STORE_FILE)
    .get<unknown>(SIDEBAR_STORE_KEY)
    .then(
      (value) => {
        if (remembered === undefined && typeof value === 'boolean') remembered = value;
        return remembered;
      },
      // Unreadable: the side bar starts expanded, and the next toggle writes the file again.
      () => remembered,
    );
  return reading;
}

/** Forgets what the shell answered (tests start from a fresh page this way). */
export function forgetSidebarState(): void {
  remembered = undefined;
  reading = null;
}

function rememberInShell(expanded: boolean): void {
  remembered = expanded;
  // A preference that fails to save is not worth an error on screen.
  shellStore(SIDEBAR_STORE_FILE)
    .set(SIDEBAR_STORE_KEY, expanded)
    .catch(() => undefined);
}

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

/**
 * Side-bar state remembered in a cookie for a week (in the shell, in the store file
 * `preferences.json`); Ctrl+B (Cmd+B) toggles it.
 */
export function useSidebarState(): SidebarState {
  const narrow = useMediaQuery(NARROW_WINDOW_QUERY);
  const [inShell] = useState(isInShell);
  const [expanded, setExpanded] = useState(() =>
    inShell ? (remembered ?? true) : readSidebarCookie(),
  );
  const [sheetOpen, setSheetOpen] = useState(false);
  // A toggle made before the shell has answered wins over the answer.
  const toggled = useRef(false);

  useEffect(() => {
    // Known already: the state started from it.
    if (!inShell || remembered !== undefined) return;
    let live = true;
    void readRememberedInShell().then((value) => {
      if (live && !toggled.current && value !== undefined) setExpanded(value);
    });
    return () => {
      live = false;
    };
  }, [inShell]);

  const toggle = useCallback(() => {
    if (narrow) {
      setSheetOpen((open) => !open);
      return;
    }
    toggled.current = true;
    writeSidebarCookie(!expanded);
    if (inShell) rememberInShell(!expanded);
    setExpanded(!expanded);
  }, [narrow, expanded, inShell]);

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
