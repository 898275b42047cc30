import { useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { MoreHorizontal, UserPlus } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { EnrollmentRow, EnrollmentStatus } from '../../core/contract/enrollments';
import { formatDate } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  DetailDialog,
  EmptyPanel,
  Pagination,
  type DataTableColumn,
  FilterSelect,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import {
  Badge,
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  toast,
  Tooltip,
  TooltipContent,
  TooltipTrigger,
  UserText,
} from '../../core/ui';
import { ImportDialog } from '../imports';
import { fetchEnrollments, learnerKeys, revoke } from './api';
import { GrantEnrollmentDialog } from './GrantEnrollmentDialog';
import { RenewEnrollmentDialog } from './RenewEnrollmentDialog';
import {
  ENROLLMENT_STATUS,
  enrollmentTitle,
  PAGE_SIZE,
  RESOURCE_LABELS,
  revokeText,
  SOURCE_LABELS,
  type ResourceType,
} from './rules';
import { StatusBadge } from './StatusBadge';

const ALREADY_REVOKED = 'Ghi danh này đã được thu hồi.';

/**
 * A dialog opened from a menu item waits until the menu has closed: otherwise the closing menu
 * leaves the new dialog hidden from assistive technology.
 */
const later = (open: () => void) => void window.setTimeout(open, 0);
const ALL = 'all';
const RESOURCE_FILTER: { value: ResourceType | typeof ALL; label: string }[] = [
  { value: ALL, label: 'Tất cả loại nội dung' },
  ...(Object.keys(RESOURCE_LABELS) as ResourceType[]).map((value) => ({
    value,
    label: RESOURCE_LABELS[value],
  })),
];
const STATUS_FILTER: { value: EnrollmentStatus | typeof ALL; label: string }[] = [
  { value: ALL, label: 'Tất cả trạng thái' },
  ...(Object.keys(ENROLLMENT_STATUS) as EnrollmentStatus[]).map((value) => ({
    value,
    label: ENROLLMENT_STATUS[value].label,
  })),
];

/** The organization's grants, filtered on the service, with renewal and revocation. */
export function EnrollmentsTab() {
  const queryClient = useQueryClient();
  const canEdit = useCanEditOrg();
  const [resourceType, setResourceType] = useState<ResourceType | undefined>();
  const [status, setStatus] = useState<EnrollmentStatus | undefined>();
  const [page, setPage] = useState(1);
  const [granting, setGranting] = useState(false);
  const [opened, setOpened] = useState<EnrollmentRow | null>(null);
  const [renewing, setRenewing] = useState<EnrollmentRow | null>(null);
  const [revoking, setRevoking] = useState<EnrollmentRow | null>(null);

  const filters = {
    ...(resourceType ? { resourceType } : {}),
    ...(status ? { status } : {}),
  };
  const list = useQuery({
    queryKey: learnerKeys.enrollments(filters),
    queryFn: ({ signal }) => fetchEnrollments(filters, signal),
  });
  const rows = list.data ?? [];
  const shown = rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);
  const refresh = () => void queryClient.invalidateQueries({ queryKey: ['enrollments'] });

  async function confirmRevoke(row: EnrollmentRow) {
    try {
      await revoke(row.id);
    } catch (error) {
      toast.error(errorMessage(error, 'Thu hồi ghi danh thất bại.'));
      refresh();
      // The confirmation stays open on failure.
      throw error;
    }
    toast.success('Đã thu hồi ghi danh.');
    setOpened(null);
    refresh();
  }

  const revokeItem = (row: EnrollmentRow) =>
    row.status === 'revoked' ? (
      <Tooltip>
        <TooltipTrigger asChild>
          <span tabIndex={0}>
            <DropdownMenuItem disabled>Thu hồi</DropdownMenuItem>
          </span>
        </TooltipTrigger>
        <TooltipContent>{ALREADY_REVOKED}</TooltipContent>
      </Tooltip>
    ) : (
      <DropdownMenuItem className="text-destructive" onSelect={() => later(() => setRevoking(row))}>
        Thu hồi
      </DropdownMenuItem>
    );

  const columns: DataTableColumn<EnrollmentRow>[] = [
    {
      id: 'learner',
      header: 'Học viên',
      skeletonWidth: '50%',
      cell: (row) => (
        <div className="flex flex-col">
          <UserText className="font-medium">{row.studentName ?? '—'}</UserText>
          <UserText className="text-xs text-muted-foreground">{row.studentEmail ?? ''}</UserText>
        </div>
      ),
    },
    {
      id: 'content',
      header: 'Khoá học',
      cell: (row) => <UserText>{enrollmentTitle(row)}</UserText>,
    },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (row) => <StatusBadge look={ENROLLMENT_STATUS[row.status]} />,
    },
    {
      id: 'start',
      header: 'Bắt đầu',
      cell: (row) => <span className="tabular-nums">{formatDate(row.termStart)}</span>,
    },
    {
      id: 'end',
      header: 'Kết thúc',
      cell: (row) => <span className="tabular-nums">{formatDate(row.termEnd)}</span>,
    },
    ...(canEdit
      ? [
          {
            id: 'menu',
            header: <span className="sr-only">Thao tác</span>,
            className: 'w-12 text-right',
            cell: (row: EnrollmentRow) => (
              <DropdownMenu modal={false}>
                <DropdownMenuTrigger asChild>
                  <Button size="icon" variant="ghost" aria-label="Thao tác khác">
                    <MoreHorizontal aria-hidden="true" />
                  </Button>
                </DropdownMenuTrigger>
                <DropdownMenuContent align="end">
                  <DropdownMenuItem onSelect={() => later(() => setRenewing(row))}>
                    Gia hạn
                  </DropdownMenuItem>
                  {revokeItem(row)}
                </DropdownMenuContent>
              </DropdownMenu>
            ),
          },
        ]
      : []),
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <FilterSelect
          label="Lọc theo loại nội dung"
          className="w-52"
          value={resourceType ?? ALL}
          options={RESOURCE_FILTER}
          onValueChange={(value) => {
            setResourceType(value === ALL ? undefined : value);
            setPage(1);
          }}
        />
        <FilterSelect
          label="Lọc theo trạng thái"
          value={status ?? ALL}
          options={STATUS_FILTER}
          onValueChange={(value) => {
            setStatus(value === ALL ? undefined : value);
            setPage(1);
          }}
        />
        {canEdit && (
          <div className="ml-auto flex flex-wrap gap-2">
            <ImportDialog kind="enrollments" onCompleted={refresh} />
            <Button onClick={() => setGranting(true)}>
              <UserPlus aria-hidden="true" />
              Ghi danh học viên
            </Button>
          </div>
        )}
      </div>
      <DataTable
        columns={columns}
        rows={shown}
        rowKey={(row) => row.id}
        loading={list.isPending}
        error={
          list.isError ? errorMessage(list.error, 'Không tải được danh sách ghi danh.') : undefined
        }
        onRetry={() => void list.refetch()}
        onRowClick={setOpened}
        rowLabel={(row) => `${row.studentName ?? 'Học viên'} — ${enrollmentTitle(row)}`}
        caption="Ghi danh"
        empty={
          <EmptyPanel
            bare
            title="Chưa có ghi danh nào"
            description="Thử đổi bộ lọc hoặc ghi danh học viên mới từ nút bên trên."
          />
        }
      />
      <Pagination page={page} total={rows.length} itemWord="ghi danh" onPageChange={setPage} />
      <EnrollmentDetail
        row={opened}
        canEdit={canEdit}
        onClose={() => setOpened(null)}
        onRenew={(row) => {
          setOpened(null);
          setRenewing(row);
        }}
        onRevoke={(row) => setRevoking(row)}
      />
      <GrantEnrollmentDialog open={granting} onOpenChange={setGranting} />
      <RenewEnrollmentDialog enrollment={renewing} onClose={() => setRenewing(null)} />
      <ConfirmDialog
        open={revoking !== null}
        onOpenChange={(open) => !open && setRevoking(null)}
        title="Thu hồi ghi danh?"
        description={revoking ? revokeText(revoking) : undefined}
        confirmLabel="Thu hồi"
        destructive
        onConfirm={async () => {
          if (revoking) await confirmRevoke(revoking);
        }}
      />
    </div>
  );
}

function EnrollmentDetail({
  row,
  canEdit,
  onClose,
  onRenew,
  onRevoke,
}: {
  row: EnrollmentRow | null;
  canEdit: boolean;
  onClose: () => void;
  onRenew: (row: EnrollmentRow) => void;
  onRevoke: (row: EnrollmentRow) => void;
}) {
  if (!row) return null;
  const revoked = row.status === 'revoked';
  const revokeButton = (
    <Button variant="destructive" disabled={revoked} onClick={() => onRevoke(row)}>
      Thu hồi
    </Button>
  );
  return (
    <DetailDialog
      open
      onOpenChange={(open) => !open && onClose()}
      title={row.studentName ?? 'Ghi danh'}
      badge={<StatusBadge look={ENROLLMENT_STATUS[row.status]} />}
      description={row.studentEmail ?? undefined}
      fields={[
        {
          label: 'Khoá học',
          value: (
            <span className="inline-flex flex-wrap items-center gap-2">
              <UserText>{enrollmentTitle(row)}</UserText>
              {row.resourceType && row.resourceType !== 'course' && (
                <Badge variant="outline">{RESOURCE_LABELS[row.resourceType]}</Badge>
              )}
            </span>
          ),
        },
        { label: 'Nguồn ghi danh', value: row.type ? SOURCE_LABELS[row.type] : '' },
        ...(row.grantedByEmail ? [{ label: 'Cấp bởi', value: row.grantedByEmail }] : []),
        {
          label: 'Thời hạn',
          value: `${formatDate(row.termStart)} – ${formatDate(row.termEnd)}`,
        },
        ...(row.sourceClassId ? [{ label: 'Mã lớp', value: row.sourceClassId }] : []),
        { label: 'Mã ghi danh', value: <span className="font-mono text-xs">{row.id}</span> },
      ]}
      actions={
        canEdit ? (
          <>
            {revoked ? (
              <Tooltip>
                <TooltipTrigger asChild>
                  <span tabIndex={0}>{revokeButton}</span>
                </TooltipTrigger>
                <TooltipContent>{ALREADY_REVOKED}</TooltipContent>
              </Tooltip>
            ) : (
              revokeButton
            )}
            <Button onClick={() => onRenew(row)}>Gia hạn</Button>
          </>
        ) : undefined
      }
    />
  );
}
