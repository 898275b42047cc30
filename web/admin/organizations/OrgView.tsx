import { useState } from 'react';
import { Link } from 'react-router';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Inbox, MoreHorizontal, UserPlus, Users } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type {
  AccountRequest,
  OrganizationStats,
  OrgMember,
  OwnOrganization,
} from '../../core/contract/organizations';
import { formatDate, MISSING } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  ErrorPanel,
  Panel,
  ReloadButton,
  type DataTableColumn,
} from '../../core/kit';
import { useSession, useSpace } from '../../core/session';
import {
  Badge,
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Skeleton,
  toast,
  UserText,
} from '../../core/ui';
import { AddMemberDialog } from './AddMemberDialog';
import {
  addOwn,
  approveRequest,
  changeOwn,
  fetchAccountRequests,
  fetchOwnMembers,
  fetchOwnOrganization,
  fetchOwnStats,
  invalidateOwnOrganization,
  orgKeys,
  rejectRequest,
  removeOwn,
  searchOwnOrgAccounts,
  type MemberInput,
} from './api';
import { EditMemberDialog } from './EditMemberDialog';
import { RemoveMemberDialog } from './RemoveMemberDialog';
import { EditOrganizationDialog } from './EditOrganizationDialog';
import { ROLE_LABELS } from './labels';
import { MemberList, memberColumns } from './MemberList';
import {
  currentWorkspaceOrg,
  orgViewKind,
  staffActionBlock,
  type OrgViewKind,
} from './workspaceOrg';

const STAT_LABELS: [keyof OrganizationStats, string][] = [
  ['teachers', 'Giảng viên'],
  ['students', 'Học viên'],
  ['courses', 'Khoá học'],
  ['chapters', 'Chương'],
  ['lectures', 'Bài giảng'],
  ['questions', 'Câu hỏi'],
];

/** The current organization's view for the caller's role; null for callers without one. */
export function useOrgViewKind(): { kind: OrgViewKind | null; name: string; role: string } {
  const { session } = useSession();
  const space = useSpace();
  const org = session ? currentWorkspaceOrg(session.user, space) : null;
  return { kind: orgViewKind(org), name: org?.name ?? '', role: org?.role ?? '' };
}

function useOwnQueries() {
  const info = useQuery({
    queryKey: orgKeys.selfInfo,
    queryFn: ({ signal }) => fetchOwnOrganization(signal),
  });
  const members = useQuery({
    queryKey: orgKeys.selfMembers,
    queryFn: ({ signal }) => fetchOwnMembers(signal),
  });
  return { info, members };
}

/** The organization screen's body: owner, delegated or read-only by the caller's role. */
export function OrgView() {
  const { kind, name } = useOrgViewKind();
  if (kind === 'owner') return <OwnerView orgName={name} />;
  if (kind === 'delegated') return <DelegatedView orgName={name} />;
  if (kind === 'read-only') return <ReadOnlyView />;
  return null;
}

const slugLine = (org: OwnOrganization) => `${org.slug} · Mã ${org.code}`;

function OwnerView({ orgName }: { orgName: string }) {
  const { info, members } = useOwnQueries();
  const stats = useQuery({
    queryKey: orgKeys.selfStats,
    queryFn: ({ signal }) => fetchOwnStats(signal),
  });
  const [editing, setEditing] = useState(false);
  const loading = info.isPending || stats.isPending;
  const failed = info.isError ? info.error : stats.isError ? stats.error : null;

  return (
    <div className="flex flex-col gap-6">
      <Panel
        title={info.data ? <UserText>{info.data.name}</UserText> : orgName}
        description={info.data ? slugLine(info.data) : undefined}
        action={
          <div className="flex gap-2">
            <ReloadButton
              onReload={() => Promise.all([info.refetch(), stats.refetch()])}
              loading={info.isFetching || stats.isFetching}
            />
            <Button variant="outline" disabled={!info.data} onClick={() => setEditing(true)}>
              Sửa
            </Button>
          </div>
        }
      >
        {failed ? (
          <ErrorPanel
            message={errorMessage(failed, 'Không tải được thông tin tổ chức.')}
            onRetry={() => void Promise.all([info.refetch(), stats.refetch()])}
          />
        ) : loading ? (
          <div className="grid gap-3" role="status" aria-label="Đang tải">
            <Skeleton className="h-5 w-1/2" />
            <Skeleton className="h-5 w-2/3" />
            <Skeleton className="h-5 w-1/3" />
          </div>
        ) : (
          <div className="flex flex-col gap-4">
            {info.data?.logoUrl && (
              <img
                src={info.data.logoUrl}
                alt={`Logo ${info.data.name}`}
                className="h-16 w-auto self-start rounded-md border object-contain"
              />
            )}
            <dl className="grid grid-cols-2 gap-3 sm:grid-cols-3 lg:grid-cols-6">
              {STAT_LABELS.map(([key, label]) => (
                <div key={key} className="rounded-md border p-3">
                  <dt className="text-sm text-muted-foreground">{label}</dt>
                  <dd className="text-2xl font-semibold tabular-nums">{stats.data?.[key] ?? 0}</dd>
                </div>
              ))}
            </dl>
          </div>
        )}
      </Panel>
      {info.data && (
        <EditOrganizationDialog open={editing} onOpenChange={setEditing} org={info.data} />
      )}
      <AccountRequests />
      <StaffList members={members} isOwner orgName={info.data?.name ?? orgName} />
    </div>
  );
}

function OrgCard({
  description,
  info,
  onReload,
  loading,
}: {
  description: string;
  info: ReturnType<typeof useOwnQueries>['info'];
  onReload: () => Promise<unknown>;
  loading: boolean;
}) {
  return (
    <Panel
      title="Tổ chức của tôi"
      description={description}
      action={<ReloadButton onReload={onReload} loading={loading} />}
    >
      {info.isPending ? (
        <p className="text-sm text-muted-foreground">Đang tải…</p>
      ) : info.isError ? (
        <p className="text-sm text-destructive">
          {errorMessage(info.error, 'Không tải được thông tin tổ chức.')}
        </p>
      ) : (
        <div>
          <UserText className="block text-lg font-semibold">{info.data.name}</UserText>
          <p className="text-sm text-muted-foreground">{slugLine(info.data)}</p>
        </div>
      )}
    </Panel>
  );
}

function DelegatedView({ orgName }: { orgName: string }) {
  const { info, members } = useOwnQueries();
  return (
    <div className="flex flex-col gap-6">
      <OrgCard
        description="Bạn là giảng viên được uỷ quyền quản lý học viên của tổ chức này. Thông tin tổ chức chỉ được chủ sở hữu chỉnh sửa."
        info={info}
        onReload={() => info.refetch()}
        loading={info.isFetching}
      />
      <StaffList members={members} isOwner={false} orgName={info.data?.name ?? orgName} />
    </div>
  );
}

function ReadOnlyView() {
  const { info, members } = useOwnQueries();
  const stats = useQuery({
    queryKey: orgKeys.selfStats,
    queryFn: ({ signal }) => fetchOwnStats(signal),
  });
  const failure = [info, stats, members].find((q) => q.isError)?.error;
  const reload = () => Promise.all([info.refetch(), stats.refetch(), members.refetch()]);
  return (
    <div className="flex flex-col gap-6">
      {failure && (
        <p className="text-sm text-destructive" role="alert">
          {errorMessage(failure, 'Không tải được thông tin tổ chức.')}
        </p>
      )}
      <OrgCard
        description="Bạn là giảng viên của tổ chức này. Thông tin chỉ được chủ sở hữu tổ chức chỉnh sửa."
        info={info}
        onReload={reload}
        loading={info.isFetching || stats.isFetching || members.isFetching}
      />
      <Panel
        title="Thành viên"
        description="Giảng viên và học viên của tổ chức."
        action={<ReloadButton onReload={() => members.refetch()} loading={members.isFetching} />}
      >
        <MemberList
          members={members.data}
          loading={members.isPending && !members.isError}
          error={
            members.isError ? errorMessage(members.error, 'Không tải được thành viên.') : undefined
          }
          onRetry={() => void members.refetch()}
        />
      </Panel>
    </div>
  );
}

function AccountRequests() {
  const queryClient = useQueryClient();
  const requests = useQuery({
    queryKey: orgKeys.selfRequests,
    queryFn: ({ signal }) => fetchAccountRequests(signal),
  });
  const [rejecting, setRejecting] = useState<AccountRequest | null>(null);
  const refresh = () => invalidateOwnOrganization(queryClient);
  const approve = useMutation({
    mutationFn: (request: AccountRequest) => approveRequest(request.id),
    onSuccess: (_data, request) => toast.success(`Đã duyệt tài khoản ${request.fullName}.`),
    onError: (error) => toast.error(errorMessage(error, 'Duyệt tài khoản thất bại.')),
    onSettled: () => refresh(),
  });
  const approvingId = approve.isPending ? approve.variables.id : null;

  const columns: DataTableColumn<AccountRequest>[] = [
    {
      id: 'name',
      header: 'Họ và tên',
      cell: (r) => <UserText className="font-medium">{r.fullName}</UserText>,
      skeletonWidth: '60%',
    },
    { id: 'email', header: 'Email', cell: (r) => <UserText>{r.email}</UserText> },
    { id: 'phone', header: 'Số điện thoại', cell: (r) => r.phone ?? MISSING },
    {
      id: 'created',
      header: 'Ngày đăng ký',
      cell: (r) => <span className="tabular-nums">{formatDate(r.createdAt)}</span>,
    },
    {
      id: 'actions',
      header: 'Thao tác',
      cell: (r) => (
        <div className="flex gap-2">
          <Button
            size="sm"
            variant="ghost"
            className="text-destructive"
            disabled={approvingId === r.id}
            onClick={() => setRejecting(r)}
          >
            Từ chối
          </Button>
          <Button size="sm" loading={approvingId === r.id} onClick={() => approve.mutate(r)}>
            Duyệt
          </Button>
        </div>
      ),
    },
  ];

  return (
    <Panel
      title="Yêu cầu tạo tài khoản"
      description="Người dùng đã xác thực email và đang chờ bạn duyệt vào tổ chức."
      action={<ReloadButton onReload={() => requests.refetch()} loading={requests.isFetching} />}
    >
      <DataTable
        columns={columns}
        rows={requests.data}
        rowKey={(r) => r.id}
        loading={requests.isPending}
        error={
          requests.isError
            ? errorMessage(requests.error, 'Không tải được danh sách yêu cầu.')
            : undefined
        }
        onRetry={() => void requests.refetch()}
        caption="Yêu cầu tạo tài khoản"
        empty={
          <EmptyPanel
            icon={Inbox}
            bare
            title="Không có yêu cầu nào"
            description="Khi có người đăng ký mới, yêu cầu duyệt sẽ xuất hiện tại đây."
          />
        }
      />
      <ConfirmDialog
        open={rejecting !== null}
        onOpenChange={(open) => !open && setRejecting(null)}
        title="Từ chối yêu cầu tạo tài khoản?"
        description={
          rejecting
            ? `${rejecting.fullName} (${rejecting.email}) sẽ không được tạo tài khoản trong tổ chức này.`
            : undefined
        }
        confirmLabel="Từ chối"
        onConfirm={async () => {
          if (!rejecting) return;
          try {
            await rejectRequest(rejecting.id);
            toast.success('Đã từ chối yêu cầu.');
          } catch (error) {
            toast.error(errorMessage(error, 'Từ chối yêu cầu thất bại.'));
            throw error;
          } finally {
            await refresh();
          }
        }}
      />
    </Panel>
  );
}

function StaffList({
  members,
  isOwner,
  orgName,
}: {
  members: ReturnType<typeof useOwnQueries>['members'];
  isOwner: boolean;
  orgName: string;
}) {
  const queryClient = useQueryClient();
  const { session } = useSession();
  const caller = { userId: session?.user.id ?? '', isOwner };
  const [adding, setAdding] = useState(false);
  const [editing, setEditing] = useState<OrgMember | null>(null);
  const [removing, setRemoving] = useState<OrgMember | null>(null);
  const staff = members.data?.filter((m) => m.isOwner || m.role === 'teacher');
  const refresh = () => invalidateOwnOrganization(queryClient);

  async function add(input: MemberInput) {
    try {
      await addOwn(input);
    } catch (error) {
      toast.error(errorMessage(error, 'Không thêm được thành viên.'));
      throw error;
    }
    toast.success('Đã thêm thành viên vào tổ chức.');
    await refresh();
  }

  async function save(input: MemberInput, fullName: string) {
    try {
      await changeOwn(input);
    } catch (error) {
      toast.error(errorMessage(error, 'Không lưu được thay đổi.'));
      throw error;
    }
    toast.success(`Đã cập nhật vai trò của ${fullName} trong tổ chức.`);
    await refresh();
  }

  const menu = (member: OrgMember) => {
    if (member.isOwner) return null;
    const editBlock = staffActionBlock('edit', member, caller);
    const removeBlock = staffActionBlock('remove', member, caller);
    return (
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button size="icon-sm" variant="ghost" aria-label="Thao tác khác">
            <MoreHorizontal aria-hidden="true" />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuItem
            disabled={editBlock !== null}
            title={editBlock ?? undefined}
            onSelect={() => setEditing(member)}
          >
            <MenuEntry label="Sửa" reason={editBlock} />
          </DropdownMenuItem>
          <DropdownMenuItem
            variant="destructive"
            disabled={removeBlock !== null}
            title={removeBlock ?? undefined}
            onSelect={() => setRemoving(member)}
          >
            <MenuEntry label="Gỡ" reason={removeBlock} />
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
    );
  };

  const columns: DataTableColumn<OrgMember>[] = [
    ...memberColumns(undefined, (m) =>
      m.isOwner ? (
        <Badge>Quản trị viên</Badge>
      ) : (
        <Badge variant="secondary">{ROLE_LABELS[m.role]}</Badge>
      ),
    ),
    { id: 'actions', header: <span className="sr-only">Thao tác khác</span>, cell: menu },
  ];

  return (
    <Panel
      title="Quản trị & giảng viên"
      action={
        <div className="flex flex-wrap items-center gap-2">
          <Button variant="link" asChild>
            <Link to="/admin/students">Danh sách học viên</Link>
          </Button>
          <ReloadButton onReload={() => members.refetch()} loading={members.isFetching} />
          {isOwner && (
            <Button onClick={() => setAdding(true)}>
              <UserPlus aria-hidden="true" />
              Thêm giảng viên
            </Button>
          )}
        </div>
      }
    >
      <DataTable
        columns={columns}
        rows={staff}
        rowKey={(m) => m.userId}
        loading={members.isPending}
        error={members.isError ? 'Không tải được thành viên.' : undefined}
        onRetry={() => void members.refetch()}
        caption="Quản trị & giảng viên"
        empty={
          <EmptyPanel
            icon={Users}
            bare
            title="Chưa có giảng viên"
            description="Tổ chức này chưa có giảng viên nào."
          />
        }
      />
      {isOwner && (
        <AddMemberDialog
          open={adding}
          onOpenChange={setAdding}
          orgName={orgName || 'tổ chức hiện tại'}
          memberIds={members.data?.map((m) => m.userId) ?? []}
          onAdd={add}
          search={searchOwnOrgAccounts}
          fixedRole="teacher"
        />
      )}
      <EditMemberDialog
        member={editing}
        onClose={() => setEditing(null)}
        onSave={(input) => save(input, editing?.fullName ?? '')}
      />
      <RemoveMemberDialog
        member={removing}
        onClose={() => setRemoving(null)}
        remove={(member) => removeOwn(member.userId)}
        settled={refresh}
      />
    </Panel>
  );
}

function MenuEntry({ label, reason }: { label: string; reason: string | null }) {
  return (
    <span className="flex flex-col">
      <span>{label}</span>
      {reason && <span className="max-w-56 text-xs text-muted-foreground">{reason}</span>}
    </span>
  );
}
