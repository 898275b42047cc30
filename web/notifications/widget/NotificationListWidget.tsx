import { useId } from 'react';
import { Link } from 'react-router';
import type { Notification } from '../../core/contract/notifications';
import { ErrorPanel } from '../../core/kit/panels';
import { Skeleton } from '../../core/ui/Skeleton';
import { cn } from '../../core/ui/cn';
import { CATEGORY_LABELS, relativeTime } from '../format';

export interface NotificationListWidgetProps {
  items: readonly Notification[] | undefined;
  loading: boolean;
  /** Text of the failure, when the list failed. */
  error?: string | null;
  onRetry?: () => void;
  /** How many entries to show. */
  limit?: number;
  summary?: { unread: number; total: number } | undefined;
  /** Called when a link inside is followed (the bell closes its pop-over). */
  onNavigate?: () => void;
  className?: string;
}

/** The latest notifications, as the bell's pop-over and the home screens show them. */
export function NotificationListWidget({
  items,
  loading,
  error,
  onRetry,
  limit = 3,
  summary,
  onNavigate,
  className,
}: NotificationListWidgetProps) {
  const now = new Date();
  const titleId = useId();
  return (
    <section aria-labelledby={titleId} className={cn('flex flex-col gap-3', className)}>
      <div className="flex items-baseline justify-between gap-2">
        <div className="flex min-w-0 flex-wrap items-baseline gap-x-2">
          <h2 id={titleId} className="text-sm font-semibold">
            Thông báo mới
          </h2>
          {summary && summary.total > 0 && (
            <span className="text-xs text-muted-foreground">
              {summary.unread > 0 && `${summary.unread} chưa đọc · `}
              {summary.total} tất cả
            </span>
          )}
        </div>
        <Link
          to="/notifications"
          onClick={onNavigate}
          className="shrink-0 text-xs font-medium text-primary underline-offset-4 hover:underline"
        >
          Hộp thư
        </Link>
      </div>
      {loading ? (
        <div role="status" aria-label="Đang tải" className="flex flex-col gap-2">
          <Skeleton className="h-10 w-full" />
          <Skeleton className="h-10 w-full" />
        </div>
      ) : error ? (
        <ErrorPanel title={error} onRetry={onRetry} className="px-3 py-4" />
      ) : !items || items.length === 0 ? (
        <p className="py-4 text-center text-sm text-muted-foreground">Chưa có thông báo</p>
      ) : (
        <ul className="flex flex-col gap-1">
          {items.slice(0, limit).map((item) => (
            <li key={item.id} className="flex gap-2.5 rounded-md px-1 py-1.5">
              <span
                aria-hidden="true"
                className={cn(
                  'mt-1.5 size-2 shrink-0 rounded-full',
                  item.isRead ? 'bg-muted-foreground/30' : 'bg-primary',
                )}
              />
              <div className="flex min-w-0 flex-1 flex-col gap-0.5">
                <div className="flex items-baseline justify-between gap-2">
                  <Link
                    to="/notifications"
                    onClick={onNavigate}
                    className={cn(
                      'truncate text-sm underline-offset-4 hover:underline',
                      item.isRead ? 'font-normal' : 'font-semibold',
                    )}
                  >
                    {item.title}
                    {!item.isRead && <span className="sr-only"> (chưa đọc)</span>}
                  </Link>
                  <span className="shrink-0 text-xs text-muted-foreground">
                    {relativeTime(item.createdAt, now)}
                  </span>
                </div>
                <p className="truncate text-xs text-muted-foreground">
                  {CATEGORY_LABELS[item.category]}
                  {item.body ? ` · ${item.body}` : ''}
                </p>
              </div>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
