import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Users } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { StudentRow } from '../../core/contract/students';
import { formatDate } from '../../core/dates';
import {
  DataTable,
  EmptyPanel,
  Pagination,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import { useCanEditOrg, useStoredSession } from '../../core/session';
import { UserText } from '../../core/ui';
import { ImportDialog } from '../imports';
import { AddStudentButton } from './AddStudentButton';
import { fetchStudents, learnerKeys } from './api';
import { ACCOUNT_STATUS, classNames, filterStudents, occupationLabel, PAGE_SIZE } from './rules';
import { StatusBadge } from './StatusBadge';

/** The organization's learners, searched and paged on the page. */
export function StudentsTab() {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const canEdit = useCanEditOrg();
  const org = useStoredSession()?.user.org;
  const orgName = org?.name || 'tổ chức hiện tại';
  const isOwner = Boolean(org?.isOwner);
  const [search, setSearch] = useState('');
  const [page, setPage] = useState(1);
  const applied = useDebouncedValue(search, 300);
  const list = useQuery({
    queryKey: learnerKeys.students,
    queryFn: ({ signal }) => fetchStudents(signal),
  });
  const found = useMemo(() => filterStudents(list.data ?? [], applied), [list.data, applied]);
  const shown = found.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);

  const columns: DataTableColumn<StudentRow>[] = [
    {
      id: 'learner',
      header: 'Học viên',
      skeletonWidth: '50%',
      cell: (row) => (
        <div className="flex flex-col">
          <UserText className="font-medium">{row.fullName}</UserText>
          <UserText className="text-xs text-muted-foreground">{row.email}</UserText>
        </div>
      ),
    },
    { id: 'classes', header: 'Lớp', cell: (row) => <UserText>{classNames(row)}</UserText> },
    {
      id: 'occupation',
      header: 'Nghề nghiệp',
      cell: (row) => occupationLabel(row.occupation) || '—',
    },
    {
      id: 'institution',
      header: 'Đơn vị',
      cell: (row) => <UserText>{row.institution ?? '—'}</UserText>,
    },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (row) => <StatusBadge look={ACCOUNT_STATUS[row.status]} />,
    },
    {
      id: 'created',
      header: 'Ngày tạo',
      cell: (row) => <span className="tabular-nums">{formatDate(row.createdAt)}</span>,
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          aria-label="Tìm học viên"
          placeholder="Tìm học viên"
          value={search}
          onValueChange={(value) => {
            setSearch(value);
            setPage(1);
          }}
        />
        {canEdit && (
          <div className="ml-auto flex flex-wrap gap-2">
            <ImportDialog
              kind="students"
              orgName={orgName}
              onCompleted={() =>
                void queryClient.invalidateQueries({ queryKey: learnerKeys.students })
              }
            />
            {/* Membership changes are the owner's. */}
            {isOwner && <AddStudentButton orgName={orgName} />}
          </div>
        )}
      </div>
      <DataTable
        columns={columns}
        rows={shown}
        rowKey={(row) => row.userId}
        loading={list.isPending}
        error={
          list.isError ? errorMessage(list.error, 'Không tải được danh sách học viên.') : undefined
        }
        onRetry={() => void list.refetch()}
        onRowClick={(row) => navigate(`/admin/students/${encodeURIComponent(row.userId)}`)}
        rowLabel={(row) => row.fullName}
        caption="Học viên"
        empty={
          <EmptyPanel
            icon={Users}
            bare
            title="Chưa có học viên nào"
            description="Học viên xuất hiện ở đây sau khi được thêm vào tổ chức."
          />
        }
      />
      <Pagination page={page} total={found.length} itemWord="học viên" onPageChange={setPage} />
    </div>
  );
}
