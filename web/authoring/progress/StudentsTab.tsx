import { useId, useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { useQuery } from '@tanstack/react-query';
import { Users } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { courseStudents, type Course, type CourseStudentRow } from '../../core/contract/courses';
import { formatDate } from '../../core/dates';
import {
  DataTable,
  EmptyPanel,
  Pagination,
  ProgressBar,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import {
  Badge,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
} from '../../core/ui';
import { Switch } from '../../assessment/bank/Switch';
import { studentKeys } from './api';
import {
  accessLabel,
  filterStudents,
  PROGRESS_LABELS,
  progressPercent,
  SOURCE_LABELS,
  type StudentFilters,
} from './model';

const PAGE_SIZE = 20;

export function AccessBadge({ row }: { row: Pick<CourseStudentRow, 'isActive' | 'status'> }) {
  const { text, tone } = accessLabel(row);
  return <Badge variant={tone === 'success' ? 'success' : 'secondary'}>{text}</Badge>;
}

const COLUMNS: DataTableColumn<CourseStudentRow>[] = [
  {
    id: 'student',
    header: 'Học viên',
    cell: (row) => (
      <div className="flex min-w-0 flex-col">
        <span className="user-text truncate font-medium" dir="auto">
          {row.studentName}
        </span>
        <span className="truncate text-xs text-muted-foreground">{row.studentEmail}</span>
      </div>
    ),
  },
  {
    id: 'progress',
    header: 'Tiến độ',
    cell: (row) => (
      <div className="flex min-w-40 flex-col gap-1">
        <ProgressBar value={progressPercent(row)} label="Tiến độ học" />
        <span className="text-xs text-muted-foreground tabular-nums">
          {row.completedLectures}/{row.totalLectures} bài · {progressPercent(row)}%
        </span>
      </div>
    ),
  },
  { id: 'access', header: 'Truy cập', cell: (row) => <AccessBadge row={row} /> },
  {
    id: 'term',
    header: 'Hạn truy cập',
    cell: (row) => (row.termEnd ? formatDate(row.termEnd) : 'Không giới hạn'),
  },
  { id: 'source', header: 'Nguồn', cell: (row) => SOURCE_LABELS[row.type] },
];

/** The course's learners and how far each has come. */
export function StudentsTab({ course }: { course: Course }) {
  const navigate = useNavigate();
  const switchId = useId();
  const [search, setSearch] = useState('');
  const [progress, setProgress] = useState<StudentFilters['progress']>('all');
  const [showFormer, setShowFormer] = useState(false);
  const [page, setPage] = useState(1);
  const debounced = useDebouncedValue(search.trim(), 300);
  const [appliedSearch, setAppliedSearch] = useState(debounced);
  if (appliedSearch !== debounced) {
    // A new search starts from the first page, like any other filter change.
    setAppliedSearch(debounced);
    setPage(1);
  }

  const students = useQuery({
    queryKey: studentKeys.list(course.id),
    queryFn: ({ signal }) => call(courseStudents, { params: { courseId: course.id }, signal }),
  });
  const rows = useMemo(
    () => filterStudents(students.data ?? [], { search: appliedSearch, progress, showFormer }),
    [students.data, appliedSearch, progress, showFormer],
  );
  const former = (students.data ?? []).filter((row) => !row.isActive).length;
  const pages = Math.max(1, Math.ceil(rows.length / PAGE_SIZE));
  const current = Math.min(page, pages);
  const shown = rows.slice((current - 1) * PAGE_SIZE, current * PAGE_SIZE);

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-3">
        <SearchBox value={search} onValueChange={setSearch} placeholder="Tìm học viên" />
        <Select
          value={progress}
          onValueChange={(value) => {
            setProgress(value as StudentFilters['progress']);
            setPage(1);
          }}
        >
          <SelectTrigger aria-label="Lọc theo tiến độ" className="w-40">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">Mọi tiến độ</SelectItem>
            <SelectItem value="not_started">{PROGRESS_LABELS.not_started}</SelectItem>
            <SelectItem value="in_progress">{PROGRESS_LABELS.in_progress}</SelectItem>
            <SelectItem value="completed">{PROGRESS_LABELS.completed}</SelectItem>
          </SelectContent>
        </Select>
        <div className="flex items-center gap-2">
          <Switch
            id={switchId}
            checked={showFormer}
            onCheckedChange={(checked) => {
              setShowFormer(checked);
              setPage(1);
            }}
          />
          <Label htmlFor={switchId}>Hiện học viên cũ{former > 0 ? ` (${former})` : ''}</Label>
        </div>
      </div>
      <DataTable
        columns={COLUMNS}
        rows={shown}
        rowKey={(row) => row.studentId}
        loading={students.isPending}
        error={
          students.isError
            ? errorMessage(students.error, 'Không tải được danh sách học viên.')
            : undefined
        }
        onRetry={() => void students.refetch()}
        onRowClick={(row) => navigate(`/admin/courses/${course.id}/students/${row.studentId}`)}
        rowLabel={(row) => `${row.studentName} (${row.studentEmail})`}
        caption="Học viên của khoá học"
        empty={
          <EmptyPanel
            bare
            icon={Users}
            title="Chưa có học viên nào"
            description={
              showFormer
                ? 'Chưa ai được cấp quyền học khoá này.'
                : 'Không có học viên nào đang học. Bật "Hiện học viên cũ" để xem người đã hết hạn.'
            }
          />
        }
      />
      <Pagination
        page={current}
        total={rows.length}
        pageSize={PAGE_SIZE}
        itemWord="học viên"
        onPageChange={setPage}
      />
    </div>
  );
}
