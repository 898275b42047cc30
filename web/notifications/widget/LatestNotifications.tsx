import { useQuery } from '@tanstack/react-query';
import { call } from '../../core/api/call';
import { errorMessage } from '../../core/api/translate';
import { listNotifications } from '../../core/contract/notifications';
import { summaryQuery } from '../keys';
import { NotificationListWidget } from './NotificationListWidget';

const FALLBACK = 'Không tải được thông báo.';

/** The list widget over its own queries: the bell's preview or a home screen's panel. */
export function LatestNotifications({
  queryKey,
  limit,
  onNavigate,
  className,
}: {
  queryKey: readonly string[];
  limit?: number;
  onNavigate?: () => void;
  className?: string;
}) {
  const list = useQuery({
    queryKey,
    queryFn: ({ signal }) => call(listNotifications, { query: { limit: 20 }, signal }),
    retry: false,
  });
  const summary = useQuery(summaryQuery);
  return (
    <NotificationListWidget
      items={list.data}
      loading={list.isPending}
      error={list.isError ? errorMessage(list.error, FALLBACK) : null}
      onRetry={() => void list.refetch()}
      limit={limit}
      summary={summary.data}
      onNavigate={onNavigate}
      className={className}
    />
  );
}

export default LatestNotifications;
