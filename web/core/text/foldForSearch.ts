const COMBINING_MARKS = /[\u0300-\u036f]/g;

/**
 * Folds a text for search comparisons so that "Điện tử" and "dien tu" match: decomposes,
 * drops the combining marks, maps đ/Đ (which has no decomposition) and lower-cases.
 */
export function foldForSearch(text: string): string {
  return text
    .normalize('NFD')
    .replace(COMBINING_MARKS, '')
    .replace(/đ/g, 'd')
    .replace(/Đ/g, 'D')
    .toLowerCase();
}

/** True when `haystack` contains `query` once both are folded. */
export function matchesSearch(haystack: string | null | undefined, query: string): boolean {
  const needle = foldForSearch(query.trim());
  if (!needle) return true;
  return foldForSearch(haystack ?? '').includes(needle);
}
