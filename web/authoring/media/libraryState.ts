// Small rules of the library screen, kept apart so tables of cases can cover them.

export const VIEW_STORAGE_KEY = 'media-library-view';
export type LibraryView = 'list' | 'gallery';

/** The remembered view: `gallery` selects the grid; anything else, or no storage, the list. */
export function readLibraryView(
  storage: Pick<Storage, 'getItem'> | null = safeStorage(),
): LibraryView {
  try {
    return storage?.getItem(VIEW_STORAGE_KEY) === 'gallery' ? 'gallery' : 'list';
  } catch {
    return 'list';
  }
}

export function writeLibraryView(view: LibraryView, storage = safeStorage()): void {
  try {
    storage?.setItem(VIEW_STORAGE_KEY, view);
  } catch {
    // A full or locked storage only costs the remembered choice.
  }
}

function safeStorage(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}

/** The rename field selects the name up to its last dot, so the extension stays as it is. */
export function renameSelection(name: string): [number, number] {
  const dot = name.lastIndexOf('.');
  return [0, dot > 0 ? dot : name.length];
}

/** "Lưu" is enabled for a non-empty trimmed name that differs from the current one. */
export function canSaveName(draft: string, current: string): boolean {
  const trimmed = draft.trim();
  return trimmed.length > 0 && trimmed !== current;
}

/** The delete confirmation: the word typed, trimmed, upper-cased, is exactly "XOÁ". */
export function deleteConfirmed(typed: string): boolean {
  return typed.trim().toUpperCase() === 'XOÁ';
}

export const PAGE_SIZE = 20;

export function pagesFor(count: number): number {
  return Math.max(1, Math.ceil(count / PAGE_SIZE));
}

/** Duration as lists show it: "m:ss" or "h:mm:ss"; none reads "—". */
export function durationLabel(seconds: number | null | undefined): string {
  if (seconds === null || seconds === undefined || !(seconds > 0)) return '—';
  const total = Math.round(seconds);
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = String(total % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${s}` : `${m}:${s}`;
}
