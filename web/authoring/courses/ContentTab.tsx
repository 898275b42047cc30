import { useState, type ReactNode } from 'react';
import { useQueries, useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { ChevronDown, ChevronRight, Eye, GripVertical, MoreHorizontal, Plus } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  chapterLectures,
  courseById,
  courseChapters,
  deleteChapter,
  deleteLecture,
  lectureItems,
  orderChapters,
  orderLectures,
  type Chapter,
  type Course,
  type Lecture,
} from '../../core/contract/courses';
import { ConfirmDialog, EmptyPanel, ErrorPanel, SectionHeader } from '../../core/kit';
import { ReorderList, type ReorderRowState } from '../../core/kit/ReorderList';
import { useCanEditOrg } from '../../core/session';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  Skeleton,
  toast,
} from '../../core/ui';
import { LectureItemList } from '../lectures/LectureItemList';
import { LecturePreviewDialog } from '../preview';
import {
  ChapterGateDialog,
  ChapterLockChip,
  LectureGateDialog,
  LectureLockChip,
  UnlockSummaryBar,
} from '../unlock';
import { courseKeys } from './api';
import { contentKeys, refreshChapters, refreshLectures } from './contentApi';
import { ChapterDialog, CreateLectureDialog, EditLectureDialog } from './contentDialogs';
import { chapterNumber, lectureNumber } from './rules';
import { TagBadges } from './TagPicker';

/** The ids in their new order, with the records they name; unknown ids are dropped. */
export function inOrder<T extends { id: string }>(records: readonly T[], ids: readonly string[]) {
  const byId = new Map(records.map((record) => [record.id, record]));
  return ids.flatMap((id) => byId.get(id) ?? []);
}

/**
 * Shows the new order at once, sends it, and reads the list and the unlock configuration again
 * whatever the outcome, so a refused order is undone by the service's own answer.
 */
export async function persistOrder<T extends { id: string }>(
  client: QueryClient,
  listKey: readonly unknown[],
  ids: string[],
  send: () => Promise<unknown>,
  failure: string,
): Promise<void> {
  client.setQueryData<T[]>(listKey, (current) => (current ? inOrder(current, ids) : current));
  try {
    await send();
  } catch (error) {
    toast.error(errorMessage(error, failure));
  } finally {
    await Promise.all([
      client.invalidateQueries({ queryKey: listKey }),
      client.invalidateQueries({ queryKey: contentKeys.unlock }),
    ]);
  }
}

/** Rows the user folded; everything starts unfolded and is forgotten when the tab closes. */
function useFolded() {
  const [folded, setFolded] = useState<ReadonlySet<string>>(new Set());
  return {
    isOpen: (id: string) => !folded.has(id),
    toggle: (id: string) =>
      setFolded((current) => {
        const next = new Set(current);
        if (!next.delete(id)) next.add(id);
        return next;
      }),
  };
}
type Folded = ReturnType<typeof useFolded>;

/** Chapters and lectures of one course: create, edit, delete and reorder. */
export function ContentTab({ course: given }: { course: Course }) {
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  // Read again at every visit: the status decides whether deleting is offered.
  const fresh = useQuery({
    queryKey: courseKeys.one(given.id),
    queryFn: ({ signal }) => call(courseById, { params: { courseId: given.id }, signal }),
    refetchOnMount: 'always',
  });
  const course = fresh.data ?? given;
  const chapters = useQuery({
    queryKey: courseKeys.chapters(course.id),
    queryFn: ({ signal }) => call(courseChapters, { params: { courseId: course.id }, signal }),
  });
  const folded = useFolded();
  const [creating, setCreating] = useState(false);
  const lastLectureId = useLastLectureId(chapters.data ?? []);

  let body;
  if (chapters.isPending) {
    body = (
      <div className="flex flex-col gap-2" aria-hidden>
        {[0, 1, 2].map((row) => (
          <Skeleton key={row} className="h-14 w-full" />
        ))}
      </div>
    );
  } else if (chapters.isError) {
    body = (
      <ErrorPanel
        message={errorMessage(chapters.error, 'Không tải được chương.')}
        onRetry={() => void chapters.refetch()}
      />
    );
  } else if (chapters.data.length === 0) {
    body = (
      <EmptyPanel title="Chưa có chương nào" description="Thêm chương đầu tiên cho khoá học." />
    );
  } else {
    const listKey = courseKeys.chapters(course.id);
    body = (
      <ReorderList
        items={chapters.data}
        handles
        label="Chương"
        disabled={!canEdit}
        className="gap-3"
        getLabel={(chapter) => chapter.name}
        onReorder={(ids) =>
          client.setQueryData<Chapter[]>(listKey, (current) =>
            current ? inOrder(current, ids) : current,
          )
        }
        onPersist={(ids) =>
          void persistOrder<Chapter>(
            client,
            listKey,
            ids,
            () =>
              call(orderChapters, { params: { courseId: course.id }, body: { orderedIds: ids } }),
            'Không lưu được thứ tự chương.',
          )
        }
        renderItem={(chapter, state) => (
          <ChapterRow
            course={course}
            chapter={chapter}
            state={state}
            folded={folded}
            canEdit={canEdit}
            lastLectureId={lastLectureId}
          />
        )}
      />
    );
  }

  return (
    <div className="flex flex-col gap-4">
      <UnlockSummaryBar courseId={course.id} />
      <SectionHeader
        title={`Chương (${chapters.data?.length ?? 0})`}
        actions={
          canEdit && (
            <Button type="button" onClick={() => setCreating(true)}>
              <Plus aria-hidden="true" />
              Thêm chương
            </Button>
          )
        }
      />
      {body}
      <ChapterDialog
        courseId={course.id}
        chapter={null}
        open={creating}
        onOpenChange={setCreating}
      />
    </div>
  );
}

/** The course's last lecture, once every chapter's lectures are known. */
function useLastLectureId(chapters: readonly Chapter[]): string | null {
  const lists = useQueries({
    queries: chapters.map((chapter) => ({
      queryKey: contentKeys.lectures(chapter.id),
      queryFn: ({ signal }: { signal: AbortSignal }) =>
        call(chapterLectures, { params: { chapterId: chapter.id }, signal }),
    })),
  });
  for (let index = lists.length - 1; index >= 0; index -= 1) {
    const lectures = lists[index]?.data;
    if (!lectures) return null;
    const last = lectures[lectures.length - 1];
    if (last) return last.id;
  }
  return null;
}

function DragHandle({ state, name }: { state: ReorderRowState; name: string }) {
  return (
    <span
      {...state.handleProps}
      aria-label={`Kéo để sắp xếp ${name}`}
      className="flex size-7 shrink-0 cursor-grab touch-none items-center justify-center rounded text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none"
    >
      <GripVertical aria-hidden className="size-4" />
    </span>
  );
}

function FoldToggle({
  open,
  name,
  onToggle,
}: {
  open: boolean;
  name: string;
  onToggle: () => void;
}) {
  return (
    <Button
      type="button"
      variant="ghost"
      size="icon"
      className="size-7 shrink-0"
      aria-expanded={open}
      aria-label={open ? `Thu gọn ${name}` : `Mở rộng ${name}`}
      onClick={onToggle}
    >
      {open ? <ChevronDown aria-hidden /> : <ChevronRight aria-hidden />}
    </Button>
  );
}

/** "Xoá" in a row menu: only while the course is a draft, with the reason under it otherwise. */
function DeleteEntry({
  published,
  reason,
  onSelect,
}: {
  published: boolean;
  reason: string;
  onSelect: () => void;
}) {
  if (!published) {
    return (
      <DropdownMenuItem variant="destructive" onSelect={onSelect}>
        Xoá
      </DropdownMenuItem>
    );
  }
  return (
    <DropdownMenuItem disabled className="flex-col items-start gap-0.5">
      <span>Xoá</span>
      <span className="text-xs text-muted-foreground">{reason}</span>
    </DropdownMenuItem>
  );
}

function RowMenu({ name, children }: { name: string; children: ReactNode }) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button
          type="button"
          variant="ghost"
          size="icon"
          className="size-8 shrink-0"
          aria-label={`Thao tác cho ${name}`}
        >
          <MoreHorizontal aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">{children}</DropdownMenuContent>
    </DropdownMenu>
  );
}

function ChapterRow({
  course,
  chapter,
  state,
  folded,
  canEdit,
  lastLectureId,
}: {
  course: Course;
  chapter: Chapter;
  state: ReorderRowState;
  folded: Folded;
  canEdit: boolean;
  lastLectureId: string | null;
}) {
  const client = useQueryClient();
  const lectures = useQuery({
    queryKey: contentKeys.lectures(chapter.id),
    queryFn: ({ signal }) => call(chapterLectures, { params: { chapterId: chapter.id }, signal }),
  });
  const [editing, setEditing] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [gate, setGate] = useState(false);
  const [adding, setAdding] = useState(false);
  const open = folded.isOpen(chapter.id);
  const published = course.status === 'published';

  const remove = async () => {
    try {
      await call(deleteChapter, { params: { chapterId: chapter.id } });
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá chương thất bại.'));
      throw error;
    }
    toast.success('Đã xoá chương.');
    void refreshChapters(client, course.id);
  };

  return (
    <section
      aria-label={`${chapterNumber(state.index)} ${chapter.name}`}
      className="rounded-lg border bg-card"
      data-dragging={state.dragging || undefined}
    >
      <div className="flex items-center gap-2 p-3">
        <DragHandle state={state} name={chapter.name} />
        <FoldToggle open={open} name={chapter.name} onToggle={() => folded.toggle(chapter.id)} />
        <div className="min-w-0 flex-1">
          <p className="text-xs font-semibold tracking-wide text-muted-foreground">
            {chapterNumber(state.index)}
          </p>
          <h3 className="font-medium break-words">{chapter.name}</h3>
        </div>
        <span className="hidden lg:flex">
          <TagBadges tagIds={chapter.tagIds} />
        </span>
        {lectures.data && (
          <span className="hidden shrink-0 text-sm text-muted-foreground md:inline">
            {`${lectures.data.length} bài giảng`}
          </span>
        )}
        <ChapterLockChip courseId={course.id} chapter={chapter} index={state.index} />
        {canEdit && (
          <RowMenu name={chapter.name}>
            {state.index > 0 && (
              <DropdownMenuItem onSelect={() => setGate(true)}>Điều kiện mở khoá</DropdownMenuItem>
            )}
            <DropdownMenuItem onSelect={() => setEditing(true)}>Sửa</DropdownMenuItem>
            <DropdownMenuSeparator />
            <DeleteEntry
              published={published}
              reason="Thu hồi khoá học trước khi xoá chương."
              onSelect={() => setDeleting(true)}
            />
          </RowMenu>
        )}
      </div>
      {open && (
        <div className="border-t px-3 pt-2 pb-3">
          {lectures.isPending ? (
            <Skeleton aria-hidden className="h-10 w-full" />
          ) : lectures.isError ? (
            <p role="alert" className="text-sm text-destructive">
              Không tải được bài giảng.
            </p>
          ) : (
            <LectureList
              course={course}
              chapter={chapter}
              lectures={lectures.data}
              folded={folded}
              canEdit={canEdit}
              lastLectureId={lastLectureId}
            />
          )}
          {canEdit && (
            <Button
              type="button"
              variant="ghost"
              size="sm"
              className="mt-2"
              onClick={() => setAdding(true)}
            >
              <Plus aria-hidden="true" />
              Thêm bài giảng
            </Button>
          )}
        </div>
      )}
      <ChapterDialog
        courseId={course.id}
        chapter={chapter}
        open={editing}
        onOpenChange={setEditing}
      />
      <CreateLectureDialog chapterId={chapter.id} open={adding} onOpenChange={setAdding} />
      {gate && (
        <ChapterGateDialog courseId={course.id} chapter={chapter} open onOpenChange={setGate} />
      )}
      <ConfirmDialog
        open={deleting}
        onOpenChange={setDeleting}
        title="Xoá chương?"
        description={`"${chapter.name}" và các bài giảng bên trong sẽ bị xoá.`}
        confirmLabel="Xoá chương"
        onConfirm={remove}
      />
    </section>
  );
}

function LectureList({
  course,
  chapter,
  lectures,
  folded,
  canEdit,
  lastLectureId,
}: {
  course: Course;
  chapter: Chapter;
  lectures: Lecture[];
  folded: Folded;
  canEdit: boolean;
  lastLectureId: string | null;
}) {
  const client = useQueryClient();
  const listKey = contentKeys.lectures(chapter.id);
  if (lectures.length === 0) return null;
  return (
    <ReorderList
      items={lectures}
      handles
      label={`Bài giảng của ${chapter.name}`}
      disabled={!canEdit}
      className="gap-1"
      getLabel={(lecture) => lecture.title}
      onReorder={(ids) =>
        client.setQueryData<Lecture[]>(listKey, (current) =>
          current ? inOrder(current, ids) : current,
        )
      }
      onPersist={(ids) =>
        void persistOrder<Lecture>(
          client,
          listKey,
          ids,
          () =>
            call(orderLectures, { params: { chapterId: chapter.id }, body: { orderedIds: ids } }),
          'Không lưu được thứ tự bài giảng.',
        )
      }
      renderItem={(lecture, state) => (
        <LectureRow
          course={course}
          lecture={lecture}
          state={state}
          folded={folded}
          canEdit={canEdit}
          isLast={lecture.id === lastLectureId}
        />
      )}
    />
  );
}

function LectureRow({
  course,
  lecture,
  state,
  folded,
  canEdit,
  isLast,
}: {
  course: Course;
  lecture: Lecture;
  state: ReorderRowState;
  folded: Folded;
  canEdit: boolean;
  isLast: boolean;
}) {
  const client = useQueryClient();
  const items = useQuery({
    queryKey: contentKeys.items(lecture.id),
    queryFn: ({ signal }) => call(lectureItems, { params: { lectureId: lecture.id }, signal }),
  });
  const [editing, setEditing] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [gate, setGate] = useState(false);
  const [previewing, setPreviewing] = useState(false);
  const open = folded.isOpen(lecture.id);
  const published = course.status === 'published';

  const remove = async () => {
    try {
      await call(deleteLecture, { params: { lectureId: lecture.id } });
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá bài giảng thất bại.'));
      throw error;
    }
    toast.success('Đã xoá bài giảng.');
    void refreshLectures(client, lecture.chapterId);
  };

  return (
    <div className="rounded-md border" data-dragging={state.dragging || undefined}>
      <div className="group flex items-center gap-2 px-2 py-1.5">
        <DragHandle state={state} name={lecture.title} />
        <FoldToggle open={open} name={lecture.title} onToggle={() => folded.toggle(lecture.id)} />
        <span className="shrink-0 text-sm text-muted-foreground tabular-nums">
          {lectureNumber(state.index)}
        </span>
        <span className="min-w-0 flex-1 text-sm font-medium break-words">{lecture.title}</span>
        <TagBadges tagIds={lecture.tagIds} />
        <Button
          type="button"
          size="sm"
          variant="ghost"
          className="opacity-0 group-focus-within:opacity-100 group-hover:opacity-100"
          onClick={() => setPreviewing(true)}
        >
          <Eye aria-hidden="true" />
          Xem trước
        </Button>
        {items.data && (
          <span className="hidden shrink-0 text-xs text-muted-foreground md:inline">
            {items.data.length ? `${items.data.length} nội dung` : 'Chưa có nội dung'}
          </span>
        )}
        <LectureLockChip courseId={course.id} lecture={lecture} isLastOfCourse={isLast} />
        <RowMenu name={lecture.title}>
          <DropdownMenuItem onSelect={() => setPreviewing(true)}>Xem trước</DropdownMenuItem>
          {canEdit && !isLast && (
            <DropdownMenuItem onSelect={() => setGate(true)}>Điều kiện mở bài sau</DropdownMenuItem>
          )}
          {canEdit && (
            <>
              <DropdownMenuItem onSelect={() => setEditing(true)}>Sửa</DropdownMenuItem>
              <DropdownMenuSeparator />
              <DeleteEntry
                published={published}
                reason="Thu hồi khoá học trước khi xoá bài giảng."
                onSelect={() => setDeleting(true)}
              />
            </>
          )}
        </RowMenu>
      </div>
      {open && (
        <div className="border-t px-2 py-2 pl-10">
          <LectureItemList
            courseId={course.id}
            lectureId={lecture.id}
            lectureTitle={lecture.title}
          />
        </div>
      )}
      <EditLectureDialog lecture={lecture} open={editing} onOpenChange={setEditing} />
      {gate && (
        <LectureGateDialog courseId={course.id} lecture={lecture} open onOpenChange={setGate} />
      )}
      {previewing && (
        <LecturePreviewDialog lectureId={lecture.id} open onOpenChange={setPreviewing} />
      )}
      <ConfirmDialog
        open={deleting}
        onOpenChange={setDeleting}
        title="Xoá bài giảng?"
        description={`"${lecture.title}" sẽ bị xoá khỏi chương.`}
        confirmLabel="Xoá bài giảng"
        onConfirm={remove}
      />
    </div>
  );
}
