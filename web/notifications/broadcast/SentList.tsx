import { useId } from 'react';
import { useQuery } from '@tanstack/react-query';
import { Megaphone } from 'lucide-react';
import { call } from '../../core/api';
import { listSentNotifications } from '../../core/contract/notifications';
import { EmptyPanel, ErrorPanel, Panel } from '../../core/kit';
import { Skeleton, UserText } from '../../core/ui';
import { broadcastKeys } from './BroadcastForm';
import { sentLine, sentTime } from './rules';

/** What the caller has sent lately, newest first. */
export function SentList({ title = 'Đã gửi trong tổ chức' }: { title?: string }) {
  const headingId = useId();
  const sent = useQuery({
    queryKey: broadcastKeys.sent,
    queryFn: ({ signal }) => call(listSentNotifications, { query: { limit: 20 }, signal }),
  });
  return (
    <section aria-labelledby={headingId}>
      <Panel title={<span id={headingId}>{title}</span>}>
        {sent.isPending ? (
          <div className="grid gap-2" aria-busy="true">
            {[0, 1, 2].map((row) => (
              <Skeleton key={row} className="h-12 w-full" />
            ))}
          </div>
        ) : sent.isError ? (
          <ErrorPanel message="Không tải được lịch sử gửi." onRetry={() => void sent.refetch()} />
        ) : sent.data.length === 0 ? (
          <EmptyPanel
            icon={Megaphone}
            title="Chưa gửi thông báo nào"
            description="Các thông báo bạn gửi cho học viên, giảng viên sẽ nằm tại đây."
          />
        ) : (
          <ul className="divide-y">
            {sent.data.map((item) => (
              <li key={item.id} className="grid gap-0.5 py-2.5">
                <div className="flex items-baseline justify-between gap-3">
                  <UserText className="font-medium">{item.title}</UserText>
                  <time
                    dateTime={item.createdAt}
                    className="shrink-0 text-xs text-muted-foreground"
                  >
                    {sentTime(item.createdAt)}
                  </time>
                </div>
                <p className="text-sm text-muted-foreground">{sentLine(item)}</p>
              </li>
            ))}
          </ul>
        )}
      </Panel>
    </section>
  );
}
