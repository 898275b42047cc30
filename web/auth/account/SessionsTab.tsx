import { useState } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Info, LogOut, MonitorSmartphone, RefreshCw } from 'lucide-react';
import { useNavigate } from 'react-router';
import { errorMessage } from '../../core/api';
import {
  ConfirmDialog,
  DataTable,
  DetailDialog,
  EmptyPanel,
  ErrorPanel,
  Panel,
  type DataTableColumn,
} from '../../core/kit';
import { useSession } from '../../core/session';
import { Alert, AlertDescription, AlertTitle, Badge, Button, Skeleton, toast } from '../../core/ui';
import { listSessions, revokeAllSessions, revokeSession, type SignInSessionRecord } from './api';
import { formatSessionTime, SESSION_STATE_LABELS, sessionState } from './labels';
import { SIGNED_OUT_TOAST_MS } from './SecurityTab';

export const sessionsKey = ['account', 'sessions'] as const;

const UNKNOWN_DEVICE = 'Không xác định';

function deviceOf(session: SignInSessionRecord): string {
  return session.deviceName?.trim() || UNKNOWN_DEVICE;
}

function StateBadge({ session }: { session: SignInSessionRecord }) {
  const state = sessionState(session);
  return (
    <Badge
      variant="secondary"
      // The kit's success tint is too faint for small text; a darker green keeps it readable.
      className={
        state === 'active'
          ? 'bg-emerald-100 text-emerald-800 dark:bg-emerald-950 dark:text-emerald-200'
          : undefined
      }
    >
      {SESSION_STATE_LABELS[state]}
    </Badge>
  );
}

export function SessionsTab() {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { signOut } = useSession();
  const [detail, setDetail] = useState<SignInSessionRecord | null>(null);
  const [toRevoke, setToRevoke] = useState<SignInSessionRecord | null>(null);
  const [confirmAll, setConfirmAll] = useState(false);

  const sessions = useQuery({
    queryKey: sessionsKey,
    queryFn: ({ signal }) => listSessions(signal),
  });

  const revoke = useMutation({
    mutationFn: (id: string) => revokeSession(id),
    onSuccess: () => {
      toast.success('Đã thu hồi phiên đăng nhập.');
      void queryClient.invalidateQueries({ queryKey: sessionsKey });
    },
    onError: (error) => {
      toast.error(errorMessage(error, 'Không thu hồi được phiên đăng nhập.'));
    },
  });

  const revokeAll = useMutation({ mutationFn: revokeAllSessions });

  const signOutEverywhere = async () => {
    try {
      await revokeAll.mutateAsync();
    } catch (error) {
      toast.error(errorMessage(error, 'Không đăng xuất được.'));
      setConfirmAll(false);
      return;
    }
    await signOut();
    toast.success('Đã đăng xuất khỏi tất cả thiết bị. Vui lòng đăng nhập lại.', {
      duration: SIGNED_OUT_TOAST_MS,
    });
    navigate('/login', { replace: true });
  };

  const rows = sessions.data;
  const activeCount = rows?.filter((row) => row.isCurrent).length ?? 0;
  const busyAll = revokeAll.isPending;

  const revokeButton = (row: SignInSessionRecord) =>
    row.isCurrent ? (
      <Button
        variant="outline"
        size="sm"
        disabled={busyAll || (revoke.isPending && revoke.variables === row.id)}
        loading={revoke.isPending && revoke.variables === row.id}
        onClick={() => setToRevoke(row)}
      >
        Thu hồi
      </Button>
    ) : null;

  const columns: DataTableColumn<SignInSessionRecord>[] = [
    {
      id: 'device',
      header: 'Thiết bị',
      cell: (row) => (
        <span className="flex items-center gap-2 font-medium">
          <MonitorSmartphone className="size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
          {deviceOf(row)}
        </span>
      ),
    },
    { id: 'location', header: 'Vị trí', cell: (row) => row.location || '—' },
    {
      id: 'created',
      header: 'Đăng nhập lúc',
      className: 'whitespace-nowrap',
      cell: (row) => formatSessionTime(row.createdAt),
    },
    {
      id: 'active',
      header: 'Hoạt động gần nhất',
      className: 'whitespace-nowrap',
      cell: (row) => formatSessionTime(row.lastActiveAt),
    },
    { id: 'state', header: 'Trạng thái', cell: (row) => <StateBadge session={row} /> },
    {
      id: 'actions',
      header: 'Thao tác',
      headerClassName: 'text-right',
      className: 'text-right',
      cell: revokeButton,
    },
  ];

  let body;
  if (sessions.isPending) {
    body = (
      <div className="grid gap-3" role="status" aria-label="Đang tải">
        {Array.from({ length: 3 }, (_, i) => (
          <Skeleton key={i} className="h-12 w-full" />
        ))}
      </div>
    );
  } else if (sessions.isError && !rows) {
    body = (
      <ErrorPanel
        message={errorMessage(sessions.error, 'Không tải được dữ liệu.')}
        onRetry={() => void sessions.refetch()}
      />
    );
  } else if (!rows || rows.length === 0) {
    body = (
      <EmptyPanel
        icon={MonitorSmartphone}
        title="Chưa có phiên đăng nhập nào"
        description="Các lần đăng nhập tiếp theo sẽ xuất hiện tại đây."
      />
    );
  } else {
    body = (
      <DataTable
        columns={columns}
        rows={rows}
        rowKey={(row) => row.id}
        onRowClick={setDetail}
        rowLabel={(row) => deviceOf(row)}
        caption="Phiên đăng nhập"
      />
    );
  }

  return (
    <Panel
      title="Phiên đăng nhập"
      description="Các thiết bị đang giữ quyền truy cập vào tài khoản của bạn."
    >
      <div className="flex flex-col gap-4">
        <div className="flex flex-wrap items-center justify-between gap-3">
          <p className="text-sm text-muted-foreground">
            {activeCount > 0
              ? `${activeCount} phiên đang hoạt động.`
              : 'Không có phiên nào đang hoạt động.'}
          </p>
          <div className="flex flex-wrap gap-2">
            <Button
              variant="outline"
              size="sm"
              disabled={sessions.isFetching || busyAll}
              onClick={() => void sessions.refetch()}
            >
              <RefreshCw
                className={sessions.isFetching ? 'animate-spin' : undefined}
                aria-hidden="true"
              />
              Làm mới
            </Button>
            <Button
              variant="destructive"
              size="sm"
              disabled={activeCount === 0}
              loading={busyAll}
              onClick={() => setConfirmAll(true)}
            >
              {!busyAll && <LogOut aria-hidden="true" />}
              Đăng xuất mọi thiết bị
            </Button>
          </div>
        </div>
        <Alert>
          <Info aria-hidden="true" />
          <AlertTitle>Không xác định được thiết bị hiện tại</AlertTitle>
          <AlertDescription>
            Hệ thống không đánh dấu phiên bạn đang dùng. Nếu nghi ngờ có truy cập lạ, hãy chọn “Đăng
            xuất mọi thiết bị”.
          </AlertDescription>
        </Alert>
        {body}
      </div>

      {detail && (
        <DetailDialog
          open
          onOpenChange={(open) => !open && setDetail(null)}
          title={deviceOf(detail)}
          badge={<StateBadge session={detail} />}
          description={`Đăng nhập lúc ${formatSessionTime(detail.createdAt)}`}
          fields={[
            { label: 'Thiết bị', value: deviceOf(detail) },
            { label: 'Vị trí', value: detail.location },
            { label: 'Địa chỉ IP', value: detail.ipAddress },
            { label: 'Đăng nhập lúc', value: formatSessionTime(detail.createdAt) },
            { label: 'Hoạt động gần nhất', value: formatSessionTime(detail.lastActiveAt) },
            { label: 'Hết hạn', value: formatSessionTime(detail.expiresAt) },
            { label: 'Trạng thái', value: SESSION_STATE_LABELS[sessionState(detail)] },
            {
              label: 'Mã phiên',
              value: <code className="font-mono text-xs">{detail.id}</code>,
              wide: true,
            },
          ]}
          actions={
            detail.isCurrent ? (
              <Button
                variant="destructive"
                disabled={busyAll}
                onClick={() => {
                  setToRevoke(detail);
                  setDetail(null);
                }}
              >
                Thu hồi
              </Button>
            ) : undefined
          }
        />
      )}

      <ConfirmDialog
        open={toRevoke !== null}
        onOpenChange={(open) => !open && setToRevoke(null)}
        title="Thu hồi phiên đăng nhập?"
        description="Thiết bị giữ phiên này sẽ phải đăng nhập lại. Nếu đây là thiết bị bạn đang dùng, bạn cũng sẽ bị đăng xuất khi phiên hết hiệu lực."
        confirmLabel="Thu hồi"
        onConfirm={async () => {
          if (toRevoke) await revoke.mutateAsync(toRevoke.id);
        }}
      />
      <ConfirmDialog
        open={confirmAll}
        onOpenChange={setConfirmAll}
        title="Đăng xuất khỏi mọi thiết bị?"
        description="Toàn bộ phiên đăng nhập, kể cả phiên hiện tại, sẽ bị thu hồi. Bạn sẽ được đưa về màn hình đăng nhập."
        confirmLabel="Đăng xuất mọi thiết bị"
        onConfirm={signOutEverywhere}
      />
    </Panel>
  );
}
