import { Link } from 'react-router';
import { useQuery } from '@tanstack/react-query';
import { call } from '../../core/api';
import {
  chapterLectures,
  courseChapters,
  type Chapter,
  type Course,
} from '../../core/contract/courses';
import { tagById } from '../../core/contract/questions';
import { EmptyPanel, ErrorPanel, LoadingPanel, Thumbnail } from '../../core/kit';
import { resolveServiceUrl } from '../../core/shell/media';
import { Badge, Button } from '../../core/ui';
import { courseKeys } from './api';
import { chapterNumber, lectureNumber } from './rules';

export function OverviewTab({ course }: { course: Course }) {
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
