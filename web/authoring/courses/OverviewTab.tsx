import { useId, useRef, useState } from 'react';
import { Link } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import {
  chapterLectures,
  courseChapters,
  lectureItems,
  updateCourse,
  type Chapter,
  type Course,
  type Lecture,
  type LectureItem,
  type LectureItemType,
} from '../../core/contract/courses';
import { EmptyPanel, ErrorPanel, LoadingPanel, Thumbnail } from '../../core/kit';
import { resolveServiceUrl } from '../../core/shell/media';
import { useCanEditOrg } from '../../core/session';
import { Button, toast } from '../../core/ui';
import { courseKeys, invalidateCourses, storeCourse } from './api';
import { ItemKindIcon } from '../lectures/itemParts';
import { itemDetail, itemDisplayName } from '../lectures/rules';
import { ItemPreviewDialog } from '../preview';
import { uploadCover } from './CoverPicker';
import { EditCourseDialog } from './EditCourseDialog';
import { TagBadge, useTag } from './TagPicker';
import { chapterNumber, COVER_ACCEPT, coverRefusal, lectureNumber } from './rules';

export function OverviewTab({ course }: { course: Course }) {
  const tagIds = course.tagIds ?? [];
  const canEdit = useCanEditOrg();
  const [editing, setEditing] = useState(false);
  return (
    <div className="flex flex-col gap-6">
      <div className="grid gap-4 md:grid-cols-[1fr_16rem]">
        <section className="flex flex-col gap-3 rounded-lg border p-4">
          <div className="flex items-start justify-between gap-2">
            <h2 className="text-lg font-semibold break-words">{course.name}</h2>
            {canEdit && (
              <Button type="button" size="sm" variant="outline" onClick={() => setEditing(true)}>
                Sửa
              </Button>
            )}
          </div>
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
                <CourseTag key={tagId} tagId={tagId} />
              ))}
            </div>
          ) : (
            <p className="text-sm text-muted-foreground">Chưa có thẻ</p>
          )}
        </section>
        <CoverPanel course={course} canEdit={canEdit} />
      </div>
      <Outline courseId={course.id} />
      <EditCourseDialog course={course} open={editing} onOpenChange={setEditing} />
    </div>
  );
}

/** The cover beside the course card, changed or removed on the spot. */
function CoverPanel({ course, canEdit }: { course: Course; canEdit: boolean }) {
  const client = useQueryClient();
  const input = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState<'upload' | 'remove' | null>(null);

  const apply = async (thumbnailUrl: string | null) => {
    const changed = await call(updateCourse, {
      params: { courseId: course.id },
      body: thumbnailUrl === null ? { thumbnailUrl } : { name: course.name, thumbnailUrl },
    });
    storeCourse(client, changed);
    void invalidateCourses(client);
  };

  const upload = async (file: File | undefined) => {
    // Cleared at once so the same file can be chosen again after any outcome.
    if (input.current) input.current.value = '';
    if (!file) return;
    const refusal = coverRefusal(file);
    if (refusal) {
      toast.error(refusal);
      return;
    }
    setBusy('upload');
    try {
      await apply(await uploadCover(file));
      toast.success('Đã đổi ảnh bìa.');
    } catch (error) {
      toast.error(errorMessage(error, 'Tải ảnh bìa thất bại.'));
    } finally {
      setBusy(null);
    }
  };

  const remove = async () => {
    setBusy('remove');
    try {
      await apply(null);
      toast.success('Đã gỡ ảnh bìa.');
    } catch (error) {
      toast.error(errorMessage(error, 'Gỡ ảnh bìa thất bại.'));
    } finally {
      setBusy(null);
    }
  };

  return (
    <section aria-label="Ảnh bìa" className="group relative overflow-hidden rounded-lg border">
      {course.thumbnailUrl ? (
        <Thumbnail
          src={resolveServiceUrl(course.thumbnailUrl)}
          alt="Ảnh bìa khoá học"
          className="rounded-none"
        />
      ) : (
        <div className="flex aspect-video items-center justify-center bg-muted text-sm text-foreground">
          Chưa có ảnh bìa
        </div>
      )}
      {canEdit && (
        <>
          <input
            ref={input}
            type="file"
            accept={COVER_ACCEPT}
            className="sr-only"
            tabIndex={-1}
            aria-label="Tệp ảnh bìa"
            disabled={busy !== null}
            onChange={(event) => void upload(event.target.files?.[0])}
          />
          <div
            data-busy={busy ? '' : undefined}
            className="absolute inset-x-0 bottom-0 flex justify-end gap-2 bg-black/40 p-2 opacity-0 transition-opacity group-focus-within:opacity-100 group-hover:opacity-100 data-busy:opacity-100"
          >
            <Button
              type="button"
              size="sm"
              variant="secondary"
              disabled={busy !== null}
              loading={busy === 'upload'}
              onClick={() => input.current?.click()}
            >
              Thay đổi
            </Button>
            {course.thumbnailUrl && (
              <Button
                type="button"
                size="sm"
                variant="destructive"
                disabled={busy !== null}
                loading={busy === 'remove'}
                onClick={() => void remove()}
              >
                Gỡ
              </Button>
            )}
          </div>
        </>
      )}
    </section>
  );
}

function CourseTag({ tagId }: { tagId: string }) {
  const tag = useTag(tagId);
  return tag.data ? <TagBadge tag={tag.data} /> : null;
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
            <OutlineLecture key={lecture.id} lecture={lecture} position={position} />
          ))}
        </ol>
      )}
    </li>
  );
}

const KIND_ORDER: readonly LectureItemType[] = ['video', 'document', 'quiz'];

/** The kinds a lecture holds, once each, in the fixed order video, document, quiz. */
export function kindsOf(items: readonly Pick<LectureItem, 'itemType'>[]): LectureItemType[] {
  return KIND_ORDER.filter((kind) => items.some((item) => item.itemType === kind));
}

function OutlineLecture({ lecture, position }: { lecture: Lecture; position: number }) {
  const [open, setOpen] = useState(false);
  const [preview, setPreview] = useState<LectureItem | null>(null);
  const items = useQuery({
    queryKey: ['lecture-items', lecture.id],
    queryFn: ({ signal }) => call(lectureItems, { params: { lectureId: lecture.id }, signal }),
  });
  const listId = useId();
  return (
    <li className="flex flex-col gap-1 text-sm">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={listId}
        className="flex items-center gap-2 rounded-sm py-0.5 text-left outline-none hover:bg-muted/50 focus-visible:ring-2 focus-visible:ring-ring"
        onClick={() => setOpen((current) => !current)}
      >
        <span className="text-muted-foreground tabular-nums">{lectureNumber(position)}</span>{' '}
        <span className="min-w-0 flex-1 break-words">{lecture.title}</span>{' '}
        {items.data &&
          (items.data.length === 0 ? (
            <span className="text-xs text-muted-foreground">Chưa có nội dung</span>
          ) : (
            <span className="flex gap-1">
              {kindsOf(items.data).map((kind) => (
                <ItemKindIcon key={kind} kind={kind} />
              ))}
            </span>
          ))}
      </button>
      {open && (
        <div id={listId} className="pl-10">
          {items.isError ? (
            <p className="text-destructive">Không tải được nội dung bài giảng.</p>
          ) : (
            <ul className="flex flex-col gap-0.5">
              {items.data?.map((item) => {
                const detail = itemDetail(item);
                return (
                  <li key={item.id}>
                    <button
                      type="button"
                      className="flex w-full items-center gap-2 rounded-sm py-0.5 text-left outline-none hover:bg-muted/50 focus-visible:ring-2 focus-visible:ring-ring"
                      onClick={() => setPreview(item)}
                    >
                      <ItemKindIcon kind={item.itemType} />
                      <span className="min-w-0 flex-1 truncate">{itemDisplayName(item)}</span>{' '}
                      {detail && (
                        <span className="text-xs text-muted-foreground tabular-nums">{detail}</span>
                      )}
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
        </div>
      )}
      <ItemPreviewDialog
        item={preview}
        open={preview !== null}
        onOpenChange={(next) => {
          if (!next) setPreview(null);
        }}
      />
    </li>
  );
}
