import type { KeyboardEvent, MouseEvent, ReactNode } from 'react';
import { cn } from '../ui/cn';
import { Skeleton } from '../ui/Skeleton';
import { ErrorPanel } from './panels';

export interface DataTableColumn<T> {
  id: string;
  header: ReactNode;
  cell: (row: T, index: number) => ReactNode;
  /** Width of the placeholder bar while loading (any CSS width); 70 % when not given. */
  skeletonWidth?: string;
  className?: string;
  headerClassName?: string;
}

export interface DataTableProps<T> {
  columns: DataTableColumn<T>[];
  rows: readonly T[] | undefined;
  rowKey: (row: T) => string;
  loading?: boolean;
  /** The already translated failure message; any non-empty value shows the error panel. */
  error?: ReactNode;
  errorTitle?: ReactNode;
  onRetry?: () => void;
  /** Shown in place of the rows when there are none. */
  empty?: ReactNode;
  skeletonRows?: number;
  /** Makes each row open something, by mouse or by Enter/Space on the focused row. */
  onRowClick?: (row: T) => void;
  /** Accessible name of a clickable row. */
  rowLabel?: (row: T) => string;
  caption?: string;
  className?: string;
}

// Clicks on a control inside a row belong to that control, not to the row.
const INTERACTIVE =
  'a, button, input, select, textarea, label, [role="menuitem"], [role="checkbox"]';

function fromInnerControl(event: MouseEvent | KeyboardEvent): boolean {
  const target = event.target as Element;
  // A row's menu or dialog renders in a portal elsewhere in the document, yet its clicks still
  // bubble through the row's React tree: they are never a click on the row.
  if (!event.currentTarget.contains(target)) return true;
  const control = target.closest(INTERACTIVE);
  return (
    control !== null && control !== event.currentTarget && event.currentTarget.contains(control)
  );
}

export function DataTable<T>({
  columns,
  rows,
  rowKey,
  loading = false,
  error,
  errorTitle,
  onRetry,
  empty,
  skeletonRows = 6,
  onRowClick,
  rowLabel,
  caption,
  className,
}: DataTableProps<T>) {
  const span = columns.length;
  const hasError = error != null && error !== false && error !== '';

  let body: ReactNode;
  if (loading) {
    body = Array.from({ length: skeletonRows }, (_, i) => (
      <tr key={`skeleton-${i}`} data-skeleton-row="" className="border-b last:border-0">
        {columns.map((column) => (
          <td key={column.id} className="px-3 py-3">
            <Skeleton className="h-4" style={{ width: column.skeletonWidth ?? '70%' }} />
          </td>
        ))}
      </tr>
    ));
  } else if (hasError) {
    body = (
      <tr>
        <td colSpan={span} className="p-4">
          <ErrorPanel title={errorTitle} message={error} onRetry={onRetry} className="border-0" />
        </td>
      </tr>
    );
  } else if (!rows || rows.length === 0) {
    body = (
      <tr>
        <td colSpan={span} className="p-4">
          {empty}
        </td>
      </tr>
    );
  } else {
    body = rows.map((row, index) => {
      const open = onRowClick ? () => onRowClick(row) : undefined;
      return (
        <tr
          key={rowKey(row)}
          tabIndex={open ? 0 : undefined}
          aria-label={open && rowLabel ? rowLabel(row) : undefined}
          data-clickable={open ? '' : undefined}
          onClick={
            open
              ? (event) => {
                  if (!fromInnerControl(event)) open();
                }
              : undefined
          }
          onKeyDown={
            open
              ? (event) => {
                  if (event.target !== event.currentTarget) return;
                  if (event.key === 'Enter' || event.key === ' ') {
                    event.preventDefault();
                    open();
                  }
                }
              : undefined
          }
          className={cn(
            'border-b transition-colors last:border-0 hover:bg-muted/50',
            open &&
              'cursor-pointer focus-visible:bg-muted/50 focus-visible:outline-2 focus-visible:-outline-offset-2 focus-visible:outline-ring',
          )}
        >
          {columns.map((column) => (
            <td key={column.id} className={cn('px-3 py-3 align-middle', column.className)}>
              {column.cell(row, index)}
            </td>
          ))}
        </tr>
      );
    });
  }

  return (
    <div className={cn('relative w-full overflow-x-auto rounded-lg border', className)}>
      <table className="w-full caption-bottom text-sm" aria-busy={loading || undefined}>
        {caption && <caption className="sr-only">{caption}</caption>}
        <thead className="bg-muted/40">
          <tr className="border-b">
            {columns.map((column) => (
              <th
                key={column.id}
                scope="col"
                className={cn(
                  'h-10 px-3 text-left align-middle font-medium whitespace-nowrap text-muted-foreground',
                  column.headerClassName,
                )}
              >
                {column.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>{body}</tbody>
      </table>
    </div>
  );
}
