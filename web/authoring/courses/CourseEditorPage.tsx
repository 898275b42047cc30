import { useState } from 'react';
import { Link, useLocation, useNavigate, useParams } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ArrowLeft } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  chapterLectures,
  courseById,
  courseChapters,
  deleteCourse,
  type Chapter,
  type Course,
  type CourseStatus,
} from '../../core/contract/courses';
import { tagById } from '../../core/contract/questions';
import { useBreadcrumbLabel } from '../../core/frame';
import {
  ConfirmDialog,
  EmptyPanel,
  ErrorPanel,
  KitTabs,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Thumbnail,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { resolveServiceUrl } from '../../core/shell/media';
import {
  Badge,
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
import { chapterNumber, DRAFT_ONLY_DELETE, lectureNumber } from './rules';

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
          <Overview course={course} />
        </TabsContent>
        <TabsContent value="content">
          <EmptyPanel
            title="Nội dung"
            description="Phần soạn chương và bài giảng đang được xây dựng."
          />
        </TabsContent>
        <TabsContent value="students">
          <EmptyPanel title="Học viên" description="Phần theo dõi học viên đang được xây dựng." />
        </TabsContent>
        <TabsContent value="unlock">
          <EmptyPanel title="Mở khoá" description="Phần điều kiện mở khoá đang được xây dựng." />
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

function Overview({ course }: { course: Course }) {
  const tagIds = course.tagIds ?? [];
  return (
    <div className="flex flex-col gap-6">
      <div className="grid gap-4 md:grid-cols-[1fr_16rem]">
        <section className="flex flex-col gap-3 rounded-lg border p-4">
          <h2 className="text-lg font-semibold break-words">{course.name}</h2>
          {course.description ? (
            <p className="line-clamp-3 text-sm text-muted-foreground" title={course.description}>
              {course.description}
            </p>
          ) : (
            <p className="text-sm text-muted-foreground">Chưa có mô tả</p>
          )}
          {tagIds.length ? (
            <div className="flex flex-wrap gap-1">
              {tagIds.map((tagId) => (
                <TagBadge key={tagId} tagId={tagId} />
              ))}
            </div>
          ) : (
            <p className="text-sm text-muted-foreground">Chưa có thẻ</p>
          )}
        </section>
        <section className="overflow-hidden rounded-lg border">
          {course.thumbnailUrl ? (
            <Thumbnail src={resolveServiceUrl(course.thumbnailUrl)} alt="Ảnh bìa khoá học" />
          ) : (
            <div className="flex aspect-video items-center justify-center bg-muted text-sm text-muted-foreground">
              Chưa có ảnh bìa
            </div>
          )}
        </section>
      </div>
      <Outline courseId={course.id} />
    </div>
  );
}

function TagBadge({ tagId }: { tagId: string }) {
  const tag = useQuery({
    queryKey: ['tags', 'detail', tagId],
    queryFn: ({ signal }) => call(tagById, { params: { tagId }, signal }),
    staleTime: 5 * 60_000,
  });
  if (!tag.data) return null;
  return (
    <Badge variant="outline" style={tag.data.color ? { borderColor: tag.data.color } : undefined}>
      {tag.data.name}
    </Badge>
  );
}

function Outline({ courseId }: { courseId: string }) {
  const chapters = useQuery({
    queryKey: courseKeys.chapters(courseId),
    queryFn: ({ signal }) => call(courseChapters, { params: { courseId }, signal }),
  });
  if (chapters.isPending) return <LoadingPanel rows={3} />;
  if (chapters.isError) {
    return (
      <ErrorPanel
        message="Không tải được nội dung khoá học."
        onRetry={() => void chapters.refetch()}
      />
    );
  }
  if (chapters.data.length === 0) {
    return <EmptyPanel title="Chưa có chương nào" description="Thêm chương trong tab Nội dung." />;
  }
  return (
    <ol className="flex flex-col gap-3">
      {chapters.data.map((chapter, index) => (
        <OutlineChapter key={chapter.id} chapter={chapter} index={index} courseId={courseId} />
      ))}
    </ol>
  );
}

function OutlineChapter({
  chapter,
  index,
  courseId,
}: {
  chapter: Chapter;
  index: number;
  courseId: string;
}) {
  const lectures = useQuery({
    queryKey: ['lectures', 'chapter', chapter.id],
    queryFn: ({ signal }) => call(chapterLectures, { params: { chapterId: chapter.id }, signal }),
  });
  return (
    <li className="flex flex-col gap-2 rounded-lg border p-4">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="min-w-0">
          <p className="text-xs font-semibold tracking-wide text-muted-foreground">
            {chapterNumber(index)}
          </p>
          <h3 className="font-medium break-words">{chapter.name}</h3>
          {chapter.description && (
            <p className="text-sm text-muted-foreground">{chapter.description}</p>
          )}
        </div>
        <div className="flex items-center gap-2 text-sm text-muted-foreground">
          {lectures.data && <span>{`${lectures.data.length} bài`}</span>}
          <Button asChild size="sm" variant="outline">
            <Link to={`/admin/courses/${courseId}/content`}>Chỉnh sửa</Link>
          </Button>
        </div>
      </div>
      {lectures.isError ? (
        <p className="text-sm text-destructive">Không tải được bài giảng.</p>
      ) : lectures.data?.length === 0 ? (
        <p className="text-sm text-muted-foreground">Chương này chưa có bài giảng.</p>
      ) : (
        <ol className="flex flex-col gap-1">
          {lectures.data?.map((lecture, position) => (
            <li key={lecture.id} className="flex gap-2 text-sm">
              <span className="text-muted-foreground tabular-nums">{lectureNumber(position)}</span>
              <span className="break-words">{lecture.title}</span>
            </li>
          ))}
        </ol>
      )}
    </li>
  );
}
