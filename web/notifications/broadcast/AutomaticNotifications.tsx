import { useState } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { call } from '../../core/api';
import { listNotificationEvents, updateNotificationEvent } from '../../core/contract/notifications';
import { ErrorPanel, Panel } from '../../core/kit';
import { Skeleton, toast } from '../../core/ui';
import { Switch } from '../../assessment/bank/Switch';
import { eventLabel } from './rules';

const eventsKey = ['admin', 'notification-events'] as const;

/** The service's automatic notifications, one switch per kind. */
export function AutomaticNotifications() {
  const queryClient = useQueryClient();
  const events = useQuery({
    queryKey: eventsKey,
    queryFn: ({ signal }) => call(listNotificationEvents, { signal }),
  });
  // Kinds whose change is on its way; their switches wait for the answer.
  const [saving, setSaving] = useState<ReadonlySet<string>>(new Set());
  const toggle = useMutation({
    mutationFn: (change: { eventKind: string; enabled: boolean }) =>
      call(updateNotificationEvent, { body: change }),
    onMutate: ({ eventKind }) => setSaving((s) => new Set(s).add(eventKind)),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: eventsKey }),
    onError: () => toast.error('Không cập nhật được cài đặt.'),
    onSettled: (_data, _error, { eventKind }) =>
      setSaving((s) => {
        const next = new Set(s);
        next.delete(eventKind);
        return next;
      }),
  });

  return (
    <Panel
      title="Thông báo tự động"
      description="Bật hoặc tắt các thông báo hệ thống tự gửi khi có sự kiện."
    >
      {events.isPending ? (
        <div className="grid gap-2" aria-busy="true">
          {[0, 1, 2, 3, 4, 5].map((row) => (
            <Skeleton key={row} className="h-9 w-full" />
          ))}
        </div>
      ) : events.isError ? (
        <ErrorPanel
          message="Không tải được cài đặt thông báo."
          onRetry={() => void events.refetch()}
        />
      ) : (
        <ul className="divide-y">
          {events.data.map((setting) => {
            const label = eventLabel(setting.eventKind);
            return (
              <li
                key={setting.eventKind}
                className="flex items-center justify-between gap-3 py-2.5"
              >
                <span id={`event-${setting.eventKind}`} className="text-sm">
                  {label}
                </span>
                <Switch
                  checked={setting.enabled}
                  disabled={saving.has(setting.eventKind)}
                  aria-labelledby={`event-${setting.eventKind}`}
                  onCheckedChange={(enabled) =>
                    toggle.mutate({ eventKind: setting.eventKind, enabled })
                  }
                />
              </li>
            );
          })}
        </ul>
      )}
    </Panel>
  );
}
