import { useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { BellOff, Check, ExternalLink, MailOpen, Send, Trash2 } from 'lucide-react';
import { toast } from '../../core/ui/Toaster';
import { Switch as SwitchPrimitive } from 'radix-ui';
import { call, errorMessage } from '../../core/api';
import {
  deleteAllNotifications,
  deleteNotification,
  listNotifications,
  markAllNotificationsRead,
  markNotification,
  readNotificationPreferences,
  updateNotificationPreferences,
  type Notification,
  type NotificationPreferences,
} from '../../core/contract/notifications';
import {
  ConfirmDialog,
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Pagination,
  Panel,
  ReloadButton,
  SearchBox,
  SectionHeader,
} from '../../core/kit';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  DialogTrigger,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  UserText,
  cn,
} from '../../core/ui';
import { safeActionPath } from '../actionPath';
import { AutomaticNotifications, BroadcastForm, useSender, type Sender } from '../broadcast';
import type { SenderKind } from '../broadcast/rules';
import { inboxTime } from '../format';
import { notificationKeys, summaryQuery } from '../keys';
import { deleteAllCount, filterInbox, pageOf, type ReadFilter } from './inbox';

const DESCRIPTIONS: Record<SenderKind | 'reader', string> = {
  owner: 'Hộp thư thông báo của bạn và các thông báo bạn gửi trong tổ chức.',
  platform: 'Hộp thư thông báo của bạn và các thông báo gửi toàn nền tảng.',
  teacher: 'Hộp thư thông báo của bạn và các thông báo bạn gửi trong các tổ chức bạn giảng dạy.',
  reader: 'Thông báo từ hệ thống, lịch thi, lớp học và điểm số của bạn.',
};

const FILTERS: Array<{ value: ReadFilter; label: string }> = [
  { value: 'all', label: 'Tất cả' },
  { value: 'unread', label: 'Chưa đọc' },
  { value: 'read', label: 'Đã đọc' },
];

function broadcastDescription(sender: Sender): string {
  switch (sender.kind) {
    case 'owner':
      return sender.orgName
        ? `Gửi tới học viên hoặc giảng viên của tổ chức “${sender.orgName}”.`
        : 'Gửi tới học viên hoặc giảng viên của tổ chức hiện tại.';
    case 'teacher':
      return 'Gửi tới học viên hoặc giảng viên của một tổ chức bạn đang giảng dạy.';
    default:
      return 'Gửi tới mọi tài khoản trên nền tảng, các quản trị viên, hoặc học viên và giảng viên của một tổ chức.';
  }
}

function BroadcastDialog({ sender }: { sender: Sender }) {
  const [open, setOpen] = useState(false);
  return (
    <Dialog open={open} onOpenChange={setOpen}>
      <DialogTrigger asChild>
        <Button size="sm">
          <Send aria-hidden="true" />
          Gửi thông báo
        </Button>
      </DialogTrigger>
      <DialogContent className="max-h-[90svh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>Gửi thông báo</DialogTitle>
          <DialogDescription>{broadcastDescription(sender)}</DialogDescription>
        </DialogHeader>
        {sender.kind === 'platform' ? (
          <BroadcastForm scope="platform" allowOrgChoice onSent={() => setOpen(false)} />
        ) : sender.kind === 'teacher' ? (
          <BroadcastForm
            scope="org"
            teachingOrgs={sender.teachingOrgs}
            onSent={() => setOpen(false)}
          />
        ) : (
          <BroadcastForm scope="org" onSent={() => setOpen(false)} />
        )}
      </DialogContent>
    </Dialog>
  );
}

export function NotificationCenterPage() {
  const sender = useSender();
  return (
    <PageContainer>
      <PageHeader title="Thông báo" description={DESCRIPTIONS[sender.kind ?? 'reader']} />
      <Inbox extraAction={sender.kind ? <BroadcastDialog sender={sender} /> : null} />
      <PreferencesSection />
      {(sender.kind === 'owner' || sender.kind === 'platform') && <AutomaticNotifications />}
    </PageContainer>
  );
}

function Inbox({ extraAction }: { extraAction: ReactNode }) {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const [filter, setFilter] = useState<ReadFilter>('all');
  const [search, setSearch] = useState('');
  const [page, setPage] = useState(1);
  const [toDelete, setToDelete] = useState<Notification | null>(null);
  const [deletingAll, setDeletingAll] = useState(false);

  const list = useQuery({
    queryKey: notificationKeys.inbox,
    queryFn: ({ signal }) => call(listNotifications, { query: { limit: 20 }, signal }),
    retry: false,
  });
  const summary = useQuery(summaryQuery);
  const refresh = () => queryClient.invalidateQueries({ queryKey: notificationKeys.all });

  const toggle = useMutation({
    mutationFn: (item: Notification) =>
      call(markNotification, { params: { id: item.id }, body: { isRead: !item.isRead } }),
    onSuccess: () => refresh(),
    onError: (error) => toast.error(errorMessage(error, 'Không cập nhật được trạng thái đọc.')),
  });
  const markAll = useMutation({
    mutationFn: () => call(markAllNotificationsRead),
    onSuccess: ({ updated }) => {
      void refresh();
      if (updated > 0) toast.success(`Đã đánh dấu ${updated} thông báo là đã đọc.`);
    },
    onError: (error) => toast.error(errorMessage(error, 'Không đánh dấu được tất cả là đã đọc.')),
  });

  const items = list.data ?? [];
  const filtered = filterInbox(items, filter, search);
  const shown = pageOf(filtered, page);
  const unread = summary.data?.unread ?? 0;
  const pristine = filter === 'all' && search.trim() === '';

  const removeOne = async () => {
    if (!toDelete) return;
    try {
      await call(deleteNotification, { params: { id: toDelete.id } });
    } catch (error) {
      toast.error(errorMessage(error, 'Không xoá được thông báo.'));
      throw error;
    }
    toast.success('Đã xoá thông báo.');
    setToDelete(null);
    void refresh();
  };
  const removeAll = async () => {
    try {
      await call(deleteAllNotifications);
    } catch (error) {
      toast.error(errorMessage(error, 'Không xoá được thông báo.'));
      throw error;
    }
    toast.success('Đã xoá tất cả thông báo.');
    setDeletingAll(false);
    void refresh();
  };

  return (
    <Panel>
      <SectionHeader title="Hộp thư" />
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          value={search}
          onValueChange={(value) => {
            setSearch(value);
            setPage(1);
          }}
          placeholder="Tìm thông báo"
          aria-label="Tìm thông báo"
        />
        <Select
          value={filter}
          onValueChange={(value) => {
            setFilter(value as ReadFilter);
            setPage(1);
          }}
        >
          <SelectTrigger className="w-36" aria-label="Lọc theo trạng thái đọc">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {FILTERS.map((f) => (
              <SelectItem key={f.value} value={f.value}>
                {f.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <div className="ml-auto flex flex-wrap items-center gap-2">
          <ReloadButton
            onReload={() => Promise.all([list.refetch(), summary.refetch()])}
            loading={list.isFetching || summary.isFetching}
          />
          {summary.isSuccess && unread > 0 && (
            <Button
              variant="outline"
              size="sm"
              loading={markAll.isPending}
              onClick={() => markAll.mutate()}
            >
              {!markAll.isPending && <Check aria-hidden="true" />}
              Đánh dấu tất cả đã đọc ({unread})
            </Button>
          )}
          {items.length > 0 && (
            <Button variant="outline" size="sm" onClick={() => setDeletingAll(true)}>
              <Trash2 aria-hidden="true" />
              Xoá tất cả
            </Button>
          )}
          {extraAction}
        </div>
      </div>

      {list.isPending ? (
        <LoadingPanel rows={5} />
      ) : list.isError ? (
        <ErrorPanel
          title="Không tải được thông báo."
          message={errorMessage(list.error, '')}
          onRetry={() => void list.refetch()}
        />
      ) : filtered.length === 0 ? (
        pristine ? (
          <EmptyPanel
            icon={BellOff}
            title="Chưa có thông báo nào"
            description="Thông báo từ hệ thống, lịch thi, điểm số… sẽ xuất hiện tại đây."
          />
        ) : (
          <EmptyPanel
            title="Không có thông báo nào trong mục này"
            description="Đổi bộ lọc hoặc từ khoá tìm kiếm."
          />
        )
      ) : (
        <>
          <ul aria-label="Danh sách thông báo" className="flex flex-col divide-y rounded-lg border">
            {shown.rows.map((item) => (
              <InboxEntry
                key={item.id}
                item={item}
                busy={markAll.isPending || (toggle.isPending && toggle.variables?.id === item.id)}
                onOpen={(path) => void navigate(path)}
                onToggle={() => toggle.mutate(item)}
                onDelete={() => setToDelete(item)}
              />
            ))}
          </ul>
          <Pagination
            page={shown.page}
            total={filtered.length}
            itemWord="thông báo"
            onPageChange={setPage}
          />
        </>
      )}

      <ConfirmDialog
        open={toDelete !== null}
        onOpenChange={(open) => !open && setToDelete(null)}
        title="Xoá thông báo?"
        description={`“${toDelete?.title ?? ''}” sẽ bị xoá khỏi hộp thư của bạn.`}
        confirmLabel="Xoá"
        onConfirm={removeOne}
      />
      <ConfirmDialog
        open={deletingAll}
        onOpenChange={setDeletingAll}
        title="Xoá tất cả thông báo?"
        description={`Toàn bộ ${deleteAllCount(summary.data?.total, items.length)} thông báo trong hộp thư của bạn sẽ bị xoá.`}
        confirmLabel="Xoá tất cả"
        onConfirm={removeAll}
      />
    </Panel>
  );
}

function InboxEntry({
  item,
  busy,
  onOpen,
  onToggle,
  onDelete,
}: {
  item: Notification;
  busy: boolean;
  onOpen: (path: string) => void;
  onToggle: () => void;
  onDelete: () => void;
}) {
  const target = safeActionPath(item.actionUrl);
  return (
    <li className={cn('flex gap-3 px-4 py-3', !item.isRead && 'bg-primary/5')}>
      <span
        aria-hidden="true"
        className={cn(
          'mt-2 size-2 shrink-0 rounded-full',
          item.isRead ? 'bg-muted-foreground/30' : 'bg-primary',
        )}
      />
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <div className="flex flex-wrap items-baseline justify-between gap-2">
          <h3 className={cn('text-sm', item.isRead ? 'font-normal' : 'font-semibold')}>
            <UserText>{item.title}</UserText>
            {!item.isRead && <span className="sr-only"> (chưa đọc)</span>}
          </h3>
          <span className="text-xs text-muted-foreground tabular-nums">
            {inboxTime(item.createdAt)}
          </span>
        </div>
        {item.body && (
          <p className="text-sm whitespace-pre-line text-muted-foreground">
            <UserText>{item.body}</UserText>
          </p>
        )}
        <div className="flex flex-wrap gap-1.5 pt-1">
          {target && (
            <Button variant="outline" size="sm" disabled={busy} onClick={() => onOpen(target)}>
              <ExternalLink aria-hidden="true" />
              Mở
            </Button>
          )}
          <Button variant="ghost" size="sm" disabled={busy} onClick={onToggle}>
            <MailOpen aria-hidden="true" />
            {item.isRead ? 'Chưa đọc' : 'Đã đọc'}
          </Button>
          <Button
            variant="ghost"
            size="sm"
            className="text-destructive"
            disabled={busy}
            onClick={onDelete}
          >
            <Trash2 aria-hidden="true" />
            Xoá
          </Button>
        </div>
      </div>
    </li>
  );
}

const PREFERENCES: Array<{ key: keyof NotificationPreferences; label: string; hint: string }> = [
  {
    key: 'desktopPush',
    label: 'Nhận thông báo trong ứng dụng',
    hint: 'Tắt để không nhận bất kỳ thông báo đẩy nào trong ứng dụng.',
  },
  {
    key: 'marketingEmail',
    label: 'Nhận thông báo khuyến mãi',
    hint: 'Mặc định tắt. Bật để nhận thông tin khuyến mãi và ưu đãi.',
  },
];

function PreferencesSection() {
  const queryClient = useQueryClient();
  const preferences = useQuery({
    queryKey: notificationKeys.preferences,
    queryFn: ({ signal }) => call(readNotificationPreferences, { signal }),
  });
  const change = useMutation({
    mutationFn: (body: Partial<NotificationPreferences>) =>
      call(updateNotificationPreferences, { body }),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: notificationKeys.preferences }),
    onError: (error) => toast.error(errorMessage(error, 'Không cập nhật được tuỳ chọn.')),
  });

  return (
    <Panel>
      <SectionHeader title="Tuỳ chọn nhận thông báo" />
      {preferences.isError && (
        <ErrorPanel
          title="Không tải được tuỳ chọn."
          message={errorMessage(preferences.error, '')}
          onRetry={() => void preferences.refetch()}
          className="py-4"
        />
      )}
      <div className="flex flex-col divide-y">
        {PREFERENCES.map(({ key, label, hint }) => {
          const id = `preference-${key}`;
          const saving = change.isPending && Object.hasOwn(change.variables ?? {}, key);
          return (
            <div key={key} className="flex items-start justify-between gap-4 py-3">
              <div className="flex flex-col gap-0.5">
                <Label htmlFor={id}>{label}</Label>
                <p id={`${id}-hint`} className="text-sm text-muted-foreground">
                  {hint}
                </p>
              </div>
              <SwitchPrimitive.Root
                id={id}
                aria-describedby={`${id}-hint`}
                checked={preferences.data?.[key] ?? false}
                disabled={preferences.isPending || saving}
                onCheckedChange={(checked) => change.mutate({ [key]: checked })}
                className="peer inline-flex h-5 w-9 shrink-0 items-center rounded-full border border-transparent bg-input shadow-xs transition-colors outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:cursor-not-allowed disabled:opacity-50 data-[state=checked]:bg-primary"
              >
                <SwitchPrimitive.Thumb className="pointer-events-none block size-4 rounded-full bg-background shadow-sm ring-0 transition-transform data-[state=checked]:translate-x-4 data-[state=unchecked]:translate-x-0.5" />
              </SwitchPrimitive.Root>
            </div>
          );
        })}
      </div>
    </Panel>
  );
}
