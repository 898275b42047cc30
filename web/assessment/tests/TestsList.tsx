import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { FileText, Plus } from 'lucide-react';
import { errorMessage } from '../../core/api';
import { formatDateTime } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  Pagination,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import { queryKeys } from '../../core/query';
import { useCanEditOrg } from '../../core/session';
import { foldForSearch } from '../../core/text/foldForSearch';
import {
  Button,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  toast,
} from '../../core/ui';
import { fetchTests, removeTest, type Test, type TestStatus, type TestType } from './api';
import { TEST_STATUS_LABELS, TEST_TYPE_LABELS, TEST_TYPES } from './labels';
import { TestStatusBadge } from './TestStatusBadge';

const PAGE_SIZE = 20;
const ALL = 'all';

/** The tests tab of the assessment hub: search, filters, the table and deletion. */
export function TestsList() {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const canEdit = useCanEditOrg();
  const [search, setSearch] = useState('');
  const [type, setType] = useState<TestType | typeof ALL>(ALL);
  const [status, setStatus] = useState<TestStatus | typeof ALL>(ALL);
  const [page, setPage] = useState(1);
  const [deleting, setDeleting] = useState<Test | null>(null);
  const applied = useDebouncedValue(search, 300);

  const filter = {
    ...(type === ALL ? {} : { type }),
    ...(status === ALL ? {} : { status }),
  };
  const tests = useQuery({
    queryKey: queryKeys.tests.list({ type: filter.type, status: filter.status }),
    queryFn: ({ signal }) => fetchTests(filter, signal),
  });

  const rows = useMemo(() => {
    const needle = foldForSearch(applied.trim());
    return (tests.data ?? []).filter((t) => foldForSearch(t.name).includes(needle));
  }, [tests.data, applied]);
  const shown = rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);

  const remove = useMutation({
    mutationFn: (test: Test) => removeTest(test.id),
    onSuccess: (_data, test) => {
      toast.success(`Đã xoá đề thi "${test.name}".`);
      void queryClient.invalidateQueries({ queryKey: queryKeys.tests.all });
    },
    onError: (error) => toast.error(errorMessage(error, 'Xoá đề thi thất bại.')),
  });

  const columns: DataTableColumn<Test>[] = [
    {
      id: 'name',
      header: 'Tên',
      cell: (t) => <span className="font-medium">{t.name}</span>,
      skeletonWidth: '60%',
    },
    { id: 'type', header: 'Loại', cell: (t) => TEST_TYPE_LABELS[t.type] },
    { id: 'status', header: 'Trạng thái', cell: (t) => <TestStatusBadge status={t.status} /> },
    {
      id: 'updated',
      header: 'Cập nhật',
      cell: (t) => <span className="tabular-nums">{formatDateTime(t.updatedAt)}</span>,
    },
    {
      id: 'actions',
      header: 'Thao tác',
      cell: (t) => (
        <div className="flex gap-2">
          <Button size="sm" variant="outline" onClick={() => navigate(`/admin/tests/${t.id}`)}>
            Cấu hình
          </Button>
          {canEdit && (
            <Button
              size="sm"
              variant="ghost"
              className="text-destructive"
              disabled={remove.isPending && remove.variables?.id === t.id}
              onClick={() => setDeleting(t)}
            >
              Xoá
            </Button>
          )}
        </div>
      ),
    },
  ];

  const resetPage = () => setPage(1);
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          aria-label="Tìm đề thi"
          placeholder="Tìm theo tên đề thi…"
          value={search}
          onValueChange={(value) => {
            setSearch(value);
            resetPage();
          }}
        />
        <Select
          value={type}
          onValueChange={(value) => {
            setType(value as TestType | typeof ALL);
            resetPage();
          }}
        >
          <SelectTrigger aria-label="Lọc theo loại" className="w-40">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value={ALL}>Tất cả loại</SelectItem>
            {TEST_TYPES.map((t) => (
              <SelectItem key={t} value={t}>
                {TEST_TYPE_LABELS[t]}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Select
          value={status}
          onValueChange={(value) => {
            setStatus(value as TestStatus | typeof ALL);
            resetPage();
          }}
        >
          <SelectTrigger aria-label="Lọc theo trạng thái" className="w-44">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value={ALL}>Tất cả trạng thái</SelectItem>
            <SelectItem value="draft">{TEST_STATUS_LABELS.draft}</SelectItem>
            <SelectItem value="published">{TEST_STATUS_LABELS.published}</SelectItem>
          </SelectContent>
        </Select>
        {canEdit && (
          <Button className="ml-auto" onClick={() => navigate('/admin/tests/new')}>
            <Plus aria-hidden="true" />
            Tạo đề thi
          </Button>
        )}
      </div>
      <DataTable
        columns={columns}
        rows={shown}
        rowKey={(t) => t.id}
        loading={tests.isPending}
        error={tests.isError ? 'Không tải được dữ liệu.' : undefined}
        onRetry={() => void tests.refetch()}
        onRowClick={(t) => navigate(`/admin/tests/${t.id}`)}
        rowLabel={(t) => t.name}
        caption="Đề thi"
        empty={
          <EmptyPanel
            icon={FileText}
            bare
            title="Không tìm thấy đề thi nào"
            description="Thử đổi bộ lọc hoặc từ khoá tìm kiếm."
          />
        }
      />
      <Pagination page={page} total={rows.length} itemWord="đề thi" onPageChange={setPage} />
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title="Xoá đề thi?"
        description={
          deleting
            ? `Đề thi "${deleting.name}" sẽ bị xoá vĩnh viễn khỏi danh sách. Ca thi đang dùng đề này sẽ chặn việc xoá.`
            : undefined
        }
        confirmLabel="Xoá đề thi"
        onConfirm={async () => {
          if (deleting) await remove.mutateAsync(deleting);
        }}
      />
    </div>
  );
}
