import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { BookOpen, MoreHorizontal, Plus } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  changeCourseStatus,
  deleteCourse,
  listCourses,
  type Course,
  type CourseStatus,
} from '../../core/contract/courses';
import { formatDate } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
  SearchBox,
  Thumbnail,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { resolveServiceUrl } from '../../core/shell/media';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Tooltip,
  TooltipContent,
  TooltipTrigger,
  toast,
} from '../../core/ui';
import { courseKeys, invalidateCourses } from './api';
import { CourseStatusBadge } from './CourseStatusBadge';
import { CreateCourseDialog } from './CreateCourseDialog';
import { PublishDialog } from './PublishDialog';
import { COURSE_STATUS_LABELS, DRAFT_ONLY_DELETE } from './rules';

const ALL = 'all';

/** Runs a status change with its toasts; rethrows so a dialog can stay open. */
export async function runStatusChange(course: Course, status: CourseStatus): Promise<Course> {
  try {
    const changed = await call(changeCourseStatus, {
      params: { courseId: course.id },
      body: { status },
    });
    toast.success(status === 'published' ? 'Đã xuất bản khoá học.' : 'Đã thu hồi khoá học.');
    return changed;
  } catch (error) {
    toast.error(errorMessage(error, 'Đổi trạng thái thất bại.'));
    throw error;
  }
}

export function CourseListPage() {
  const navigate = useNavigate();
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState<CourseStatus | typeof ALL>(ALL);
  const [creating, setCreating] = useState(false);
  const [publishing, setPublishing] = useState<Course | null>(null);
  const [changingId, setChangingId] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<Course | null>(null);
  const term = useDebouncedValue(search.trim(), 300);

  const filters = { status: status === ALL ? undefined : status, search: term || undefined };
  const courses = useQuery({
    queryKey: courseKeys.list(filters),
    queryFn: ({ signal }) =>
      call(listCourses, {
        query: { status: filters.status, name: filters.search, limit: 100 },
        signal,
      }),
  });

  const open = (course: Course) => navigate(`/admin/courses/${course.id}`);

  const changeStatus = async (course: Course, next: CourseStatus) => {
    setChangingId(course.id);
    try {
      await runStatusChange(course, next);
      await invalidateCourses(client);
    } finally {
      setChangingId(null);
    }
  };

  const remove = async (course: Course) => {
    try {
      await call(deleteCourse, { params: { courseId: course.id } });
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá khoá học thất bại.'));
      throw error;
    }
    toast.success('Đã xoá khoá học.');
    void invalidateCourses(client);
  };

  const actions = (course: Course) => (
    <div className="flex items-center justify-end gap-2">
      <Button size="sm" variant="ghost" onClick={() => open(course)}>
        Xem trước
      </Button>
      {canEdit && (
        <>
          <Button
            size="sm"
            variant="outline"
            loading={changingId === course.id}
            disabled={changingId === course.id}
            onClick={() => setPublishing(course)}
          >
            {course.status === 'published' ? 'Thu hồi' : 'Xuất bản'}
          </Button>
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="ghost" size="icon" aria-label="Thao tác khác">
                <MoreHorizontal aria-hidden />
              </Button>
            </DropdownMenuTrigger>
            {/* The menu renders in a portal, but its clicks still bubble to the row's link. */}
            <DropdownMenuContent align="end" onClick={(event) => event.stopPropagation()}>
              {course.status === 'draft' ? (
                <DropdownMenuItem variant="destructive" onSelect={() => setDeleting(course)}>
                  Xoá
                </DropdownMenuItem>
              ) : (
                <Tooltip>
                  <TooltipTrigger asChild>
                    {/* A disabled item takes no pointer events; its wrapper carries the reason. */}
                    <span>
                      <DropdownMenuItem disabled>Xoá</DropdownMenuItem>
                    </span>
                  </TooltipTrigger>
                  <TooltipContent>{DRAFT_ONLY_DELETE}</TooltipContent>
                </Tooltip>
              )}
            </DropdownMenuContent>
          </DropdownMenu>
        </>
      )}
    </div>
  );

  const columns: DataTableColumn<Course>[] = [
    {
      id: 'name',
      header: 'Khoá học',
      skeletonWidth: '60%',
      cell: (course) => (
        <span className="flex min-w-0 items-center gap-3">
          {course.thumbnailUrl ? (
            <Thumbnail src={resolveServiceUrl(course.thumbnailUrl)} className="w-16 shrink-0" />
          ) : (
            <span className="flex aspect-video w-16 shrink-0 items-center justify-center rounded-md bg-muted text-muted-foreground">
              <BookOpen aria-hidden className="size-5" />
            </span>
          )}
          <span className="truncate font-medium">{course.name}</span>
        </span>
      ),
    },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (course) => <CourseStatusBadge status={course.status} />,
    },
    {
      id: 'created',
      header: 'Ngày tạo',
      cell: (course) => <span className="tabular-nums">{formatDate(course.createdAt)}</span>,
    },
    {
      id: 'updated',
      header: 'Cập nhật',
      cell: (course) => <span className="tabular-nums">{formatDate(course.updatedAt)}</span>,
    },
    { id: 'actions', header: <span className="sr-only">Thao tác</span>, cell: actions },
  ];

  return (
    <PageContainer>
      <PageHeader
        title="Khoá học"
        description="Khoá học gồm các chương, mỗi chương chứa bài giảng và bài kiểm tra."
      />
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox aria-label="Tìm khoá học" value={search} onValueChange={setSearch} />
        <Select value={status} onValueChange={(value) => setStatus(value as typeof status)}>
          <SelectTrigger aria-label="Lọc theo trạng thái" className="w-44">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value={ALL}>Tất cả trạng thái</SelectItem>
            <SelectItem value="draft">{COURSE_STATUS_LABELS.draft}</SelectItem>
            <SelectItem value="published">{COURSE_STATUS_LABELS.published}</SelectItem>
          </SelectContent>
        </Select>
        <ReloadButton onReload={() => courses.refetch()} loading={courses.isFetching} />
        {canEdit && (
          <Button className="ml-auto" onClick={() => setCreating(true)}>
            <Plus aria-hidden />
            Tạo khoá học
          </Button>
        )}
      </div>
      <DataTable
        columns={columns}
        rows={courses.data}
        rowKey={(course) => course.id}
        loading={courses.isPending}
        error={
          courses.isError
            ? errorMessage(courses.error, 'Không tải được danh sách khoá học.')
            : undefined
        }
        onRetry={() => void courses.refetch()}
        onRowClick={open}
        rowLabel={(course) => course.name}
        caption="Khoá học"
        empty={<EmptyPanel icon={BookOpen} bare title="Chưa có khoá học nào" />}
      />
      <CreateCourseDialog open={creating} onOpenChange={setCreating} />
      <PublishDialog
        course={publishing}
        onClose={() => setPublishing(null)}
        onConfirm={(course, next) => changeStatus(course, next)}
      />
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(next) => !next && setDeleting(null)}
        title="Xoá khoá học?"
        description={
          deleting
            ? `Khoá học "${deleting.name}" sẽ bị xoá. Chỉ khoá học ở trạng thái Nháp mới xoá được.`
            : undefined
        }
        confirmLabel="Xoá khoá học"
        onConfirm={async () => {
          if (deleting) await remove(deleting);
        }}
      />
    </PageContainer>
  );
}
