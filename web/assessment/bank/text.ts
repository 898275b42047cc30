import { useState } from 'react';

/** Cuts a text to `max` characters followed by "…"; shorter texts stay as they are. */
export function cutText(text: string, max: number): string {
  return text.length > max ? `${text.slice(0, max)}…` : text;
}

export const PAGE_SIZE = 20;

/** The rows of one page (1-based). */
export function pageOf<T>(rows: readonly T[], page: number): T[] {
  return rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);
}

/** The page of a client-paged list; back to page 1 whenever `filterKey` changes. */
export function useListPage(filterKey: string): [number, (page: number) => void] {
  const [state, setState] = useState({ key: filterKey, page: 1 });
  const page = state.key === filterKey ? state.page : 1;
  return [page, (next) => setState({ key: filterKey, page: next })];
}
