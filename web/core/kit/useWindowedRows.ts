import { useCallback, useLayoutEffect, useRef, useState } from 'react';

/**
 * Rendering only the rows in (or near) the visible part of a long list. Rows are laid out in
 * normal flow between a top and a bottom pad, so the list keeps its full height and the
 * scroll bar stays honest. Rows may differ in height: each rendered row is measured after
 * paint and the others count at the estimate (or at the average of what was measured).
 * A row may hold several items (the rows of a CSS grid with `columns` columns).
 */

/** Rows needed for `count` items laid `columns` to a row. */
export function rowCountFor(count: number, columns: number): number {
  return count <= 0 ? 0 : Math.ceil(count / Math.max(1, Math.floor(columns)));
}

/** Start offsets of every row plus the total height at the end (length rowCount + 1). */
export function rowOffsets(rowCount: number, heightOf: (row: number) => number): number[] {
  const offsets = new Array<number>(rowCount + 1);
  offsets[0] = 0;
  for (let row = 0; row < rowCount; row += 1) offsets[row + 1] = offsets[row]! + heightOf(row);
  return offsets;
}

/** The last row starting at or before `y` (0 for y before the list). */
function rowAt(offsets: number[], y: number): number {
  let low = 0;
  let high = offsets.length - 2;
  if (high < 0) return 0;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (offsets[mid]! <= y) low = mid;
    else high = mid - 1;
  }
  return low;
}

export interface RowRange {
  /** First rendered row. */
  start: number;
  /** One past the last rendered row. */
  end: number;
}

/**
 * Rows overlapping the viewport [top, top + height) — `top` measured from the list's own top,
 * negative while the list starts below the viewport's top — widened by `overscan` rows on
 * each side. Empty when the list lies wholly outside the viewport and its overscan.
 */
export function visibleRows(
  offsets: number[],
  top: number,
  height: number,
  overscan: number,
): RowRange {
  const rowCount = offsets.length - 1;
  const total = offsets[rowCount] ?? 0;
  if (rowCount <= 0) return { start: 0, end: 0 };
  const bottom = top + Math.max(1, height);
  if (bottom <= 0) return { start: 0, end: Math.min(rowCount, overscan) };
  if (top >= total) return { start: Math.max(0, rowCount - overscan), end: rowCount };
  const first = rowAt(offsets, Math.max(0, top));
  let last = rowAt(offsets, Math.max(0, bottom - 0.5));
  if (last < first) last = first;
  return {
    start: Math.max(0, first - overscan),
    end: Math.min(rowCount, last + 1 + overscan),
  };
}

/** Item indices [start, end) held by rows [range.start, range.end). */
export function itemsInRows(range: RowRange, columns: number, count: number): RowRange {
  const perRow = Math.max(1, Math.floor(columns));
  return {
    start: Math.min(count, range.start * perRow),
    end: Math.min(count, range.end * perRow),
  };
}

/** The nearest ancestor that scrolls vertically; null means the window does. */
export function scrollParentOf(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll' || overflowY === 'overlay') return node;
  }
  return null;
}

export interface WindowedRowsOptions {
  /** Items in the list. */
  count: number;
  /** Items per row (1 for a plain list). */
  columns?: number;
  /** A row's height, gap included, before it has been measured. */
  estimateRowHeight: number;
  /** Space between rows that the measured row boxes do not include. */
  gap?: number;
  /** Extra rows rendered above and below the viewport. */
  overscan?: number;
}

export interface WindowedRows {
  /** Attach to the element whose children are the rendered items. */
  attach: (element: HTMLElement | null) => void;
  /** Items to render: indices [start, end). */
  items: RowRange;
  rows: RowRange;
  /** Padding that stands in for the rows above and below the rendered ones. */
  padTop: number;
  padBottom: number;
  /** The row an item sits in (for the `data-row` attribute the measuring reads). */
  rowOf: (index: number) => number;
  /** Scrolls the scroll container so that the given item's row is in view. */
  scrollToItem: (index: number, align?: 'start' | 'center') => void;
}

interface Viewport {
  top: number;
  height: number;
}

const fallbackHeight = () => (typeof window === 'undefined' ? 800 : window.innerHeight || 800);

export function useWindowedRows({
  count,
  columns = 1,
  estimateRowHeight,
  gap = 0,
  overscan = 3,
}: WindowedRowsOptions): WindowedRows {
  const perRow = Math.max(1, Math.floor(columns));
  const [list, setList] = useState<HTMLElement | null>(null);
  const [viewport, setViewport] = useState<Viewport>(() => ({
    top: 0,
    height: fallbackHeight(),
  }));
  const [measured, setMeasured] = useState<{ columns: number; heights: Map<number, number> }>(
    () => ({ columns: perRow, heights: new Map() }),
  );
  // Heights measured with another column count describe other rows.
  const heights = measured.columns === perRow ? measured.heights : null;

  const rowCount = rowCountFor(count, perRow);
  let average = estimateRowHeight;
  if (heights && heights.size > 0) {
    let sum = 0;
    for (const h of heights.values()) sum += h;
    average = sum / heights.size;
  }
  const offsets = rowOffsets(rowCount, (row) => heights?.get(row) ?? average);
  const rows = visibleRows(offsets, viewport.top, viewport.height, overscan);
  const items = itemsInRows(rows, perRow, count);
  const total = offsets[rowCount] ?? 0;
  const padTop = offsets[rows.start] ?? 0;
  const padBottom = Math.max(0, total - (offsets[rows.end] ?? total));

  // The listeners read the latest layout without re-subscribing on every render.
  const latest = useRef({ offsets, rows, overscan, gap, perRow });
  useLayoutEffect(() => {
    latest.current = { offsets, rows, overscan, gap, perRow };
  });

  const readViewport = useCallback((): Viewport | null => {
    if (!list) return null;
    const scroller = scrollParentOf(list);
    const listTop = list.getBoundingClientRect().top;
    if (scroller) {
      const box = scroller.getBoundingClientRect();
      // A container without layout (tests, hidden panes) falls back to the window's height.
      return { top: box.top - listTop, height: scroller.clientHeight || fallbackHeight() };
    }
    return { top: -listTop, height: fallbackHeight() };
  }, [list]);

  // Follows scrolling, resizing and anything above the list that moves it (a filter, a panel
  // opening): the range only changes, and the list only renders, when other rows come into view.
  useLayoutEffect(() => {
    if (!list) return;
    const scroller = scrollParentOf(list);
    const target: HTMLElement | Window = scroller ?? window;
    let frame = 0;
    const update = () => {
      frame = 0;
      const next = readViewport();
      if (!next) return;
      const current = latest.current;
      const range = visibleRows(current.offsets, next.top, next.height, current.overscan);
      if (range.start !== current.rows.start || range.end !== current.rows.end) setViewport(next);
    };
    const schedule = () => {
      if (!frame) frame = requestAnimationFrame(update);
    };
    schedule();
    target.addEventListener('scroll', schedule, { passive: true });
    window.addEventListener('resize', schedule);
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(schedule);
    const content = (scroller ?? document.body).firstElementChild;
    if (scroller) observer?.observe(scroller);
    if (content) observer?.observe(content);
    observer?.observe(list);
    return () => {
      if (frame) cancelAnimationFrame(frame);
      target.removeEventListener('scroll', schedule);
      window.removeEventListener('resize', schedule);
      observer?.disconnect();
    };
  }, [list, readViewport]);

  // Measures the rendered rows as they are laid out (and whenever one changes size).
  useLayoutEffect(() => {
    if (!list || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => {
      const { gap: rowGap, perRow: columnsNow } = latest.current;
      const found = new Map<number, number>();
      for (const child of Array.from(list.children)) {
        const row = Number((child as HTMLElement).dataset.row);
        if (!Number.isInteger(row)) continue;
        const height = (child as HTMLElement).offsetHeight;
        if (height > 0) found.set(row, Math.max(found.get(row) ?? 0, height + rowGap));
      }
      if (found.size === 0) return;
      setMeasured((previous) => {
        const base = previous.columns === columnsNow ? previous.heights : new Map<number, number>();
        let changed = previous.columns !== columnsNow;
        for (const [row, height] of found) if (base.get(row) !== height) changed = true;
        if (!changed) return previous;
        const next = new Map(base);
        for (const [row, height] of found) next.set(row, height);
        return { columns: columnsNow, heights: next };
      });
    });
    for (const child of Array.from(list.children)) observer.observe(child);
    return () => observer.disconnect();
  }, [list, items.start, items.end, count, perRow]);

  const rowOf = useCallback((index: number) => Math.floor(index / perRow), [perRow]);

  const scrollToItem = useCallback(
    (index: number, align: 'start' | 'center' = 'center') => {
      if (!list) return;
      const row = Math.floor(index / perRow);
      const current = latest.current.offsets;
      const rowTop = current[Math.min(row, current.length - 1)] ?? 0;
      const rowHeight = (current[row + 1] ?? rowTop) - rowTop;
      const scroller = scrollParentOf(list);
      const listTop = list.getBoundingClientRect().top;
      const viewTop = scroller ? scroller.getBoundingClientRect().top : 0;
      const viewHeight = scroller ? scroller.clientHeight : window.innerHeight;
      const shift =
        listTop - viewTop + rowTop - (align === 'center' ? (viewHeight - rowHeight) / 3 : 0);
      if (scroller) scroller.scrollTop += shift;
      else window.scrollBy(0, shift);
    },
    [list, perRow],
  );

  return { attach: setList, items, rows, padTop, padBottom, rowOf, scrollToItem };
}
