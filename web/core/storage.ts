// Local-storage JSON helpers. A value that cannot be parsed reads as absent, so a
// damaged entry never takes the page down; storage being unavailable reads the same way.

export function readJson<T>(key: string): T | null {
  let text: string | null;
  try {
    text = window.localStorage.getItem(key);
  } catch {
    return null;
  }
  if (text === null) return null;
  try {
    return JSON.parse(text) as T;
  } catch {
    return null;
  }
}

export function writeJson(key: string, value: unknown): void {
  window.localStorage.setItem(key, JSON.stringify(value));
}

export function removeKey(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // nothing stored that could be removed
  }
}

export function hasKey(key: string): boolean {
  try {
    return window.localStorage.getItem(key) !== null;
  } catch {
    return false;
  }
}
