import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Plus, Users } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { listClasses, type ClassStatus, type StudyClass } from '../../core/contract/classes';
import { formatDate } from '../../core/dates';
import {
  DataTable,
  EmptyPanel,
  Pagination,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
  FilterSelect,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { Button } from '../../core/ui';
import { ImportDialog } from '../imports';
import { classKeys, invalidateClasses } from './api';
import { ClassStatusBadge } from './badges';
import { CreateClassDialog } from './CreateClassDialog';
import { CLASS_STATUS_LABELS, matchesClassSearch } from './rules';

const ALL = 'all';
const PAGE_SIZE = 20;
const STATUS_FILTER = [
  { value: ALL, label: 'Tất cả trạng thái' },
  { value: 'draft', label: CLASS_STATUS_LABELS.draft },
  { value: 'published', label: CLASS_STATUS_LABELS.published },
] as const;

export function ClassListTab() {
  const navigate = useNavigate();
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState<ClassStatus | typeof ALL>(ALL);
  const [page, setPage] = useState(1);
  const [creating, setCreating] = useState(false);
  const term = useDebouncedValue(search, 300);
  const wanted = status === ALL ? undefined : status;

  const classes = useQuery({
    queryKey: classKeys.list(wanted),
    queryFn: ({ signal }) => call(listClasses, { query: { status: wanted, limit: 100 }, signal }),
  });

  const rows = useMemo(
    () => (classes.data ?? []).filter((record) => matchesClassSearch(record, term)),
    [classes.data, term],
  );
  // Any change of filter or search starts again from the first page.
  const [filterKey, setFilterKey] = useState(`${status}|${term}`);
  if (filterKey !== `${status}|${term}`) {
    setFilterKey(`${status}|${term}`);
    setPage(1);
  }
  const shown = rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);

  const columns: DataTableColumn<StudyClass>[] = [
    {
      id: 'code',
      header: 'Mã lớp',
      skeletonWidth: '30%',
      cell: (record) => <span className="font-mono text-sm">{record.code || '—'}</span>,
    },
    {
      id: 'name',
      header: 'Tên lớp',
      skeletonWidth: '60%',
      cell: (record) => <span className="font-medium">{record.name}</span>,
    },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (record) => <ClassStatusBadge status={record.status} />,
    },
    {
      id: 'start',
      header: 'Bắt đầu',
      cell: (record) => <span className="tabular-nums">{formatDate(record.startDate)}</span>,
    },
    {
      id: 'end',
      header: 'Kết thúc',
      cell: (record) => <span className="tabular-nums">{formatDate(record.endDate)}</span>,
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          aria-label="Tìm lớp"
          placeholder="Tìm lớp"
          value={search}
          onValueChange={setSearch}
        />
        <FilterSelect
          label="Lọc theo trạng thái"
          value={status}
          options={STATUS_FILTER}
          onValueChange={setStatus}
        />
        {canEdit && (
          <div className="ml-auto flex flex-wrap gap-2">
            <ImportDialog
              kind="classes"
              label="Nhập CSV lớp học"
              onCompleted={() => void invalidateClasses(client)}
            />
            <Button onClick={() => setCreating(true)}>
              <Plus aria-hidden />
              Tạo lớp mới
            </Button>
          </div>
        )}
      </div>
      <DataTable
        columns={columns}
        rows={classes.data ? shown : undefined}
        rowKey={(record) => record.id}
        loading={classes.isPending}
        error={
          classes.isError ? errorMessage(classes.error, 'Không tải được danh sách lớp.') : undefined
        }
        onRetry={() => void classes.refetch()}
        onRowClick={(record) => navigate(`/admin/classes/${record.id}`)}
        rowLabel={(record) => record.name}
        caption="Lớp học"
        empty={
          <EmptyPanel
            icon={Users}
            bare
            title="Không tìm thấy lớp nào"
            description="Thử đổi bộ lọc hoặc từ khoá tìm kiếm."
          />
        }
      />
      {rows.length > 0 && (
        <Pagination page={page} total={rows.length} itemWord="lớp" onPageChange={setPage} />
      )}
      <CreateClassDialog open={creating} onOpenChange={setCreating} />
    </div>
  );
}
