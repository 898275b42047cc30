import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { CalendarClock, Plus } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { ScheduleType, StaffSchedule } from '../../core/contract/scheduleAdmin';
import { formatDateTime, MISSING } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  Pagination,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
  FilterSelect,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { foldForSearch } from '../../core/text/foldForSearch';
import { Button, toast, UserText } from '../../core/ui';
import { fetchSchedules, removeSchedule, scheduleKeys } from './api';
import { SCHEDULE_TYPE_LABELS } from './rules';

const PAGE_SIZE = 20;
type TypeFilter = ScheduleType | 'all';
const TYPE_FILTER: { value: TypeFilter; label: string }[] = [
  { value: 'all', label: 'Tất cả loại' },
  { value: 'centralized', label: SCHEDULE_TYPE_LABELS.centralized },
  { value: 'in_course', label: SCHEDULE_TYPE_LABELS.in_course },
];

export const scheduleEditorPath = (id: string) => `/admin/exam-schedules/${encodeURIComponent(id)}`;

/** The schedules tab of the assessment hub: search, the type filter, the table and deletion. */
export function ScheduleListTab() {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const canEdit = useCanEditOrg();
  const [search, setSearch] = useState('');
  const [type, setType] = useState<TypeFilter>('all');
  const [page, setPage] = useState(1);
  const [deleting, setDeleting] = useState<StaffSchedule | null>(null);
  const applied = useDebouncedValue(search, 300);

  const schedules = useQuery({
    queryKey: scheduleKeys.list(type),
    queryFn: ({ signal }) => fetchSchedules(type, signal),
  });

  const rows = useMemo(() => {
    const needle = foldForSearch(applied.trim());
    return (schedules.data ?? []).filter((s) =>
      foldForSearch(`${s.testName} ${SCHEDULE_TYPE_LABELS[s.type]}`).includes(needle),
    );
  }, [schedules.data, applied]);
  const shown = rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);

  const remove = useMutation({
    mutationFn: (schedule: StaffSchedule) => removeSchedule(schedule.id),
    onSuccess: () => {
      toast.success('Đã xoá lịch thi.');
      void queryClient.invalidateQueries({ queryKey: scheduleKeys.lists });
    },
    onError: (error) => toast.error(errorMessage(error, 'Xoá lịch thi thất bại.')),
  });

  const columns: DataTableColumn<StaffSchedule>[] = [
    {
      id: 'test',
      header: 'Đề',
      cell: (s) => <UserText className="font-medium">{s.testName}</UserText>,
      skeletonWidth: '50%',
    },
    { id: 'type', header: 'Loại', cell: (s) => SCHEDULE_TYPE_LABELS[s.type] },
    {
      id: 'start',
      header: 'Bắt đầu',
      cell: (s) => <span className="tabular-nums">{formatDateTime(s.startAt)}</span>,
    },
    {
      id: 'end',
      header: 'Kết thúc',
      cell: (s) => <span className="tabular-nums">{formatDateTime(s.endAt)}</span>,
    },
    {
      id: 'duration',
      header: 'Thời lượng',
      cell: (s) => (s.durationMin === null ? MISSING : `${s.durationMin} phút`),
    },
    {
      id: 'pass',
      header: 'Điểm đạt',
      cell: (s) => (s.passScore === null ? MISSING : `${s.passScore}/10`),
    },
    {
      id: 'actions',
      header: 'Thao tác',
      cell: (s) => (
        <div className="flex gap-2">
          <Button size="sm" variant="outline" onClick={() => navigate(scheduleEditorPath(s.id))}>
            Xem
          </Button>
          {canEdit && (
            <Button
              size="sm"
              variant="ghost"
              className="text-destructive"
              disabled={remove.isPending && remove.variables?.id === s.id}
              onClick={() => setDeleting(s)}
            >
              Xoá
            </Button>
          )}
        </div>
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          aria-label="Tìm lịch thi"
          placeholder="Tìm theo tên đề…"
          value={search}
          onValueChange={(value) => {
            setSearch(value);
            setPage(1);
          }}
        />
        <FilterSelect
          label="Lọc theo loại lịch thi"
          className="w-44"
          value={type}
          options={TYPE_FILTER}
          onValueChange={(value) => {
            setType(value);
            setPage(1);
          }}
        />
        {canEdit && (
          <Button className="ml-auto" onClick={() => navigate('/admin/exam-schedules/new')}>
            <Plus aria-hidden="true" />
            Tạo lịch thi
          </Button>
        )}
      </div>
      <DataTable
        columns={columns}
        rows={shown}
        rowKey={(s) => s.id}
        loading={schedules.isPending}
        error={
          schedules.isError ? errorMessage(schedules.error, 'Không tải được lịch thi.') : undefined
        }
        onRetry={() => void schedules.refetch()}
        onRowClick={(s) => navigate(scheduleEditorPath(s.id))}
        rowLabel={(s) => s.testName}
        caption="Lịch thi"
        empty={
          <EmptyPanel
            icon={CalendarClock}
            bare
            title="Chưa có lịch thi nào"
            description='Tạo lịch thi đầu tiên bằng nút "Tạo lịch thi".'
          />
        }
      />
      <Pagination page={page} total={rows.length} itemWord="lịch thi" onPageChange={setPage} />
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title="Xoá lịch thi?"
        description={
          deleting
            ? `Lịch thi "${deleting.testName}" sẽ bị xoá cùng các lượt làm đã ghi nhận. Không thể hoàn tác.`
            : undefined
        }
        confirmLabel="Xoá lịch thi"
        onConfirm={async () => {
          if (deleting) await remove.mutateAsync(deleting);
        }}
      />
    </div>
  );
}
