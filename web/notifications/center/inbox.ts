import type { Notification } from '../../core/contract/notifications';

export type ReadFilter = 'all' | 'unread' | 'read';
export const INBOX_PAGE_SIZE = 20;

/** By read state, then by the search text inside the title or the body. */
export function filterInbox(
  items: readonly Notification[],
  filter: ReadFilter,
  search: string,
): Notification[] {
  const needle = search.trim().toLowerCase();
  return items.filter((item) => {
    if (filter === 'unread' && item.isRead) return false;
    if (filter === 'read' && !item.isRead) return false;
    if (!needle) return true;
    return (
      item.title.toLowerCase().includes(needle) || (item.body ?? '').toLowerCase().includes(needle)
    );
  });
}

/** The entries of one page, the page clamped to the ones that exist. */
export function pageOf<T>(items: readonly T[], page: number, size = INBOX_PAGE_SIZE) {
  const pages = Math.max(1, Math.ceil(items.length / size));
  const current = Math.min(Math.max(1, page), pages);
  return { page: current, pages, rows: items.slice((current - 1) * size, current * size) };
}

/** Delete-all states what the service holds; the loaded count stands in until it is known. */
export function deleteAllCount(summaryTotal: number | undefined, loaded: number): number {
  return summaryTotal ?? loaded;
}
