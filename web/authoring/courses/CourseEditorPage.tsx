import { useState } from 'react';
import { Link, useLocation, useNavigate, useParams } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ArrowLeft } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  courseById,
  deleteCourse,
  type Course,
  type CourseStatus,
} from '../../core/contract/courses';
import { useBreadcrumbLabel } from '../../core/frame';
import {
  ConfirmDialog,
  ErrorPanel,
  KitTabs,
  LoadingPanel,
  PageContainer,
  PageHeader,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import {
  Button,
  Skeleton,
  TabsContent,
  Tooltip,
  TooltipContent,
  TooltipTrigger,
  toast,
} from '../../core/ui';
import { courseKeys, invalidateCourses, storeCourse } from './api';
import { runStatusChange } from './CourseListPage';
import { CourseStatusBadge } from './CourseStatusBadge';
import { PublishDialog } from './PublishDialog';
import { OverviewTab } from './OverviewTab';
import { ContentTab } from './ContentTab';
import { StudentsTab } from '../progress/StudentsTab';
import { UnlockTab } from '../unlock/UnlockTab';
import { DRAFT_ONLY_DELETE } from './rules';

type Tab = 'overview' | 'content' | 'students' | 'unlock';
const SUFFIXES: readonly [Tab, string][] = [
  ['content', '/content'],
  ['students', '/students'],
  ['unlock', '/unlock'],
];

/** The tab whose suffix ends the path; anything else is the overview. */
export function tabOfPath(pathname: string): Tab {
  const path = pathname.replace(/\/+$/, '');
  return SUFFIXES.find(([, suffix]) => path.endsWith(suffix))?.[0] ?? 'overview';
}

const TABS = [
  { value: 'overview', label: 'Tổng quan' },
  { value: 'content', label: 'Nội dung' },
  { value: 'students', label: 'Học viên' },
  { value: 'unlock', label: 'Mở khoá' },
];

export function CourseEditorPage() {
  const { id = '' } = useParams();
  const course = useQuery({
    queryKey: courseKeys.one(id),
    queryFn: ({ signal }) => call(courseById, { params: { courseId: id }, signal }),
    refetchOnMount: 'always',
  });
  useBreadcrumbLabel(id, course.data?.name);

  if (course.isPending) {
    return (
      <PageContainer>
        <Skeleton className="h-8 w-1/3" />
        <LoadingPanel rows={4} />
      </PageContainer>
    );
  }
  if (course.isError || !course.data) {
    return (
      <PageContainer>
        <PageHeader title="Khoá học" />
        <ErrorPanel
          message={errorMessage(course.error, 'Không tìm thấy khoá học.')}
          onRetry={() => void course.refetch()}
        />
      </PageContainer>
    );
  }
  return <CourseEditor course={course.data} />;
}

function CourseEditor({ course }: { course: Course }) {
  const client = useQueryClient();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const canEdit = useCanEditOrg();
  const [publishing, setPublishing] = useState<Course | null>(null);
  const [deleting, setDeleting] = useState(false);
  const published = course.status === 'published';
  const tab = tabOfPath(pathname);
  const base = `/admin/courses/${course.id}`;

  const changeStatus = async (target: Course, status: CourseStatus) => {
    const changed = await runStatusChange(target, status);
    storeCourse(client, changed);
    void invalidateCourses(client);
  };

  const remove = async () => {
    try {
      await call(deleteCourse, { params: { courseId: course.id } });
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá khoá học thất bại.'));
      throw error;
    }
    void invalidateCourses(client);
    toast.success('Đã xoá khoá học.');
    void navigate('/admin/courses');
  };

  const deleteButton = (
    <Button variant="destructive" disabled={published} onClick={() => setDeleting(true)}>
      Xoá
    </Button>
  );

  return (
    <PageContainer>
      <Link
        to="/admin/courses"
        className="inline-flex items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
      >
        <ArrowLeft aria-hidden className="size-4" />
        Khoá học
      </Link>
      <PageHeader
        title={
          <span className="flex flex-wrap items-center gap-2">
            <span className="break-words">{course.name}</span>
            <CourseStatusBadge status={course.status} />
          </span>
        }
        actions={
          canEdit && (
            <div className="flex gap-2">
              {published ? (
                <Tooltip>
                  <TooltipTrigger asChild>
                    {/* A disabled button takes no pointer events; its wrapper carries the reason. */}
                    <span tabIndex={0}>{deleteButton}</span>
                  </TooltipTrigger>
                  <TooltipContent>{DRAFT_ONLY_DELETE}</TooltipContent>
                </Tooltip>
              ) : (
                deleteButton
              )}
              <Button
                variant={published ? 'destructive' : 'default'}
                onClick={() => setPublishing(course)}
              >
                {published ? 'Thu hồi' : 'Xuất bản'}
              </Button>
            </div>
          )
        }
      />
      <KitTabs
        tabs={TABS}
        value={tab}
        onValueChange={(next) => {
          const suffix = SUFFIXES.find(([value]) => value === next)?.[1] ?? '';
          void navigate(base + suffix);
        }}
      >
        <TabsContent value="overview">
          <OverviewTab course={course} />
        </TabsContent>
        <TabsContent value="content">
          <ContentTab course={course} />
        </TabsContent>
        <TabsContent value="students">
          <StudentsTab course={course} />
        </TabsContent>
        <TabsContent value="unlock">
          <UnlockTab course={course} />
        </TabsContent>
      </KitTabs>
      <PublishDialog
        course={publishing}
        onClose={() => setPublishing(null)}
        onConfirm={changeStatus}
      />
      <ConfirmDialog
        open={deleting}
        onOpenChange={setDeleting}
        title="Xoá khoá học?"
        description="Khoá học cùng các chương và bài giảng bên trong sẽ bị xoá. Chỉ khoá học ở trạng thái Nháp mới xoá được."
        confirmLabel="Xoá khoá học"
        onConfirm={remove}
      />
    </PageContainer>
  );
}
