import { useMemo, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { keepPreviousData, useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Check, ChevronDown, Plus, UserCog, Users, X } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { AccountKind, AccountStatus, AdminUser } from '../../core/contract/users';
import { formatDate } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  PageContainer,
  PageHeader,
  Pagination,
  ReloadButton,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
  FilterSelect,
} from '../../core/kit';
import {
  Badge,
  Button,
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
  Tooltip,
  TooltipContent,
  TooltipTrigger,
  toast,
  UserText,
} from '../../core/ui';
import { fetchAccounts, setAccountKind, setAccountStatus, userKeys } from './api';
import { CreateAccountDialog } from './CreateAccountDialog';
import {
  arrangeAccounts,
  kindChange,
  kindFilterLabel,
  kindsOf,
  KIND_LABELS,
  KIND_ORDER,
  organizationNames,
  STATUS_LOOK,
  STATUS_ORDER,
} from './kinds';
import { StatusBadge } from './StatusBadge';

const PAGE_SIZE = 20;
const STATUS_FILTER: { value: AccountStatus | 'all'; label: string }[] = [
  { value: 'all', label: 'Tất cả trạng thái' },
  ...STATUS_ORDER.map((s) => ({ value: s, label: STATUS_LOOK[s].label })),
];

type RowAction = { userId: string; what: 'approve' | 'kind' };

export function UserListPage() {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState<AccountStatus | 'all'>('all');
  const [kinds, setKinds] = useState<AccountKind[]>([]);
  const [page, setPage] = useState(1);
  const [creating, setCreating] = useState(false);
  const [rejecting, setRejecting] = useState<AdminUser | null>(null);
  const applied = useDebouncedValue(search.trim(), 300);

  const accounts = useQuery({
    queryKey: userKeys.list(status, applied),
    queryFn: ({ signal }) =>
      fetchAccounts({ status: status === 'all' ? undefined : status, search: applied }, signal),
    placeholderData: keepPreviousData,
  });
  const rows = useMemo(() => arrangeAccounts(accounts.data ?? [], kinds), [accounts.data, kinds]);
  const shown = rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);
  const refreshAll = () => queryClient.invalidateQueries({ queryKey: userKeys.all });

  const approve = useMutation({
    mutationFn: (user: AdminUser) => setAccountStatus(user.id, 'approved'),
    onSuccess: (_d, user) => toast.success(`Đã duyệt tài khoản ${user.fullName}.`),
    onError: (error) => toast.error(errorMessage(error, 'Duyệt tài khoản thất bại.')),
    onSettled: () => void refreshAll(),
  });
  const changeKind = useMutation({
    mutationFn: ({ user, kind }: { user: AdminUser; kind: AccountKind }) =>
      setAccountKind(user.id, kind),
    onSuccess: (_d, { user, kind }) =>
      toast.success(`Đã đổi ${user.fullName} thành ${KIND_LABELS[kind]}.`),
    onError: (error) => toast.error(errorMessage(error, 'Không đổi được vai trò.')),
    onSettled: () => void refreshAll(),
  });
  const running: RowAction | null = approve.isPending
    ? { userId: approve.variables.id, what: 'approve' }
    : changeKind.isPending
      ? { userId: changeKind.variables.user.id, what: 'kind' }
      : null;

  async function reject(user: AdminUser) {
    try {
      await setAccountStatus(user.id, 'suspended');
    } catch (error) {
      toast.error(errorMessage(error, 'Từ chối tài khoản thất bại.'));
      throw error;
    }
    toast.success(`Đã từ chối yêu cầu của ${user.fullName}.`);
    void refreshAll();
  }

  function chooseKind(user: AdminUser, kind: AccountKind) {
    const change = kindChange(user, kind);
    if (change) changeKind.mutate({ user, kind: change });
  }

  const columns: DataTableColumn<AdminUser>[] = [
    {
      id: 'name',
      header: 'Họ và tên',
      cell: (u) => <UserText className="font-semibold">{u.fullName}</UserText>,
      skeletonWidth: '60%',
    },
    { id: 'email', header: 'Email', cell: (u) => <UserText>{u.email}</UserText> },
    {
      id: 'kinds',
      header: 'Loại tài khoản',
      cell: (u) => (
        <div className="flex flex-wrap gap-1">
          {kindsOf(u).map((k) => (
            <Badge key={k} variant="outline">
              {KIND_LABELS[k]}
            </Badge>
          ))}
        </div>
      ),
    },
    { id: 'orgs', header: 'Tổ chức', cell: (u) => <UserText>{organizationNames(u)}</UserText> },
    { id: 'status', header: 'Trạng thái', cell: (u) => <StatusBadge status={u.status} /> },
    {
      id: 'created',
      header: 'Ngày tạo',
      cell: (u) => <span className="tabular-nums">{formatDate(u.createdAt)}</span>,
    },
    {
      id: 'actions',
      header: 'Thao tác',
      cell: (u) => {
        const busy = running?.userId === u.id;
        const current = kindsOf(u);
        return (
          // Buttons in a clickable row: their clicks must not open the account.
          <div
            className="flex items-center gap-1"
            onClick={(event) => event.stopPropagation()}
            onKeyDown={(event) => event.stopPropagation()}
          >
            {u.status === 'registered' && (
              <>
                <IconAction label="Từ chối" disabled={busy} onClick={() => setRejecting(u)}>
                  <X />
                </IconAction>
                <IconAction
                  label="Duyệt"
                  disabled={busy}
                  loading={busy && running.what === 'approve'}
                  onClick={() => approve.mutate(u)}
                >
                  <Check />
                </IconAction>
              </>
            )}
            <DropdownMenu>
              <Tooltip>
                <TooltipTrigger asChild>
                  <DropdownMenuTrigger asChild>
                    <Button
                      size="icon"
                      variant="ghost"
                      aria-label="Đổi vai trò"
                      disabled={busy}
                      loading={busy && running.what === 'kind'}
                    >
                      <UserCog />
                    </Button>
                  </DropdownMenuTrigger>
                </TooltipTrigger>
                <TooltipContent>Đổi vai trò</TooltipContent>
              </Tooltip>
              <DropdownMenuContent align="end">
                <DropdownMenuRadioGroup
                  value={current.length === 1 ? current[0] : ''}
                  onValueChange={(value) => chooseKind(u, value as AccountKind)}
                >
                  {KIND_ORDER.map((k) => (
                    <DropdownMenuRadioItem key={k} value={k}>
                      {KIND_LABELS[k]}
                    </DropdownMenuRadioItem>
                  ))}
                </DropdownMenuRadioGroup>
              </DropdownMenuContent>
            </DropdownMenu>
          </div>
        );
      },
    },
  ];

  return (
    <PageContainer>
      <PageHeader
        title="Người dùng"
        description="Quản lý tài khoản nền tảng: tạo giảng viên/học viên, duyệt đăng ký, khoá và mở khoá."
        actions={
          <>
            <ReloadButton onReload={() => accounts.refetch()} loading={accounts.isFetching} />
            <Button onClick={() => setCreating(true)}>
              <Plus aria-hidden="true" />
              Tạo người dùng
            </Button>
          </>
        }
      />
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          placeholder="Tìm người dùng"
          value={search}
          onValueChange={(value) => {
            setSearch(value);
            setPage(1);
          }}
        />
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="outline" aria-label="Lọc theo loại tài khoản">
              {kindFilterLabel(kinds)}
              <ChevronDown aria-hidden="true" />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="start">
            {KIND_ORDER.map((k) => (
              <DropdownMenuCheckboxItem
                key={k}
                checked={kinds.includes(k)}
                onSelect={(event) => event.preventDefault()}
                onCheckedChange={(checked) => {
                  setKinds((now) => (checked ? [...now, k] : now.filter((x) => x !== k)));
                  setPage(1);
                }}
              >
                {KIND_LABELS[k]}
              </DropdownMenuCheckboxItem>
            ))}
          </DropdownMenuContent>
        </DropdownMenu>
        <FilterSelect
          label="Lọc theo trạng thái"
          className="w-52"
          value={status}
          options={STATUS_FILTER}
          onValueChange={(value) => {
            setStatus(value);
            setPage(1);
          }}
        />
      </div>
      <DataTable
        columns={columns}
        rows={accounts.isPending ? undefined : shown}
        rowKey={(u) => u.id}
        loading={accounts.isPending}
        error={
          accounts.isError ? errorMessage(accounts.error, 'Không tải được dữ liệu.') : undefined
        }
        onRetry={() => void accounts.refetch()}
        onRowClick={(u) => navigate(`/admin/users/${encodeURIComponent(u.id)}`)}
        rowLabel={(u) => u.fullName}
        caption="Người dùng"
        empty={
          <EmptyPanel
            icon={Users}
            bare
            title="Không tìm thấy người dùng nào"
            description="Thử đổi bộ lọc hoặc từ khoá tìm kiếm."
          />
        }
      />
      <Pagination page={page} total={rows.length} itemWord="người dùng" onPageChange={setPage} />
      <CreateAccountDialog open={creating} onOpenChange={setCreating} />
      <ConfirmDialog
        open={rejecting !== null}
        onOpenChange={(open) => !open && setRejecting(null)}
        title="Từ chối yêu cầu tạo tài khoản?"
        description={
          rejecting
            ? `${rejecting.fullName} (${rejecting.email}) sẽ không được tạo tài khoản.`
            : undefined
        }
        confirmLabel="Từ chối"
        onConfirm={async () => {
          if (rejecting) await reject(rejecting);
        }}
      />
    </PageContainer>
  );
}

function IconAction({
  label,
  children,
  ...props
}: {
  label: string;
  children: ReactNode;
  disabled?: boolean;
  loading?: boolean;
  onClick: () => void;
}) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button size="icon" variant="ghost" aria-label={label} {...props}>
          {children}
        </Button>
      </TooltipTrigger>
      <TooltipContent>{label}</TooltipContent>
    </Tooltip>
  );
}
