import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Link, useLocation, useNavigate, useParams } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ArrowLeft, ChevronLeft, ChevronRight, CheckCircle2 } from 'lucide-react';
import type { ApiError } from '../../core/api';
import { errorMessage, isApiError } from '../../core/api';
import { ErrorPanel, LoadingPanel, PageContainer, ReloadButton } from '../../core/kit';
import { queryKeys } from '../../core/query';
import { Badge, Button, Tooltip, TooltipContent, TooltipTrigger, toast } from '../../core/ui';
import { sendVideoProgress } from '../video';
import {
  fetchLecture,
  patchLectureProgress,
  reportItemEvent,
  reportLectureOpened,
  useCurriculum,
} from '../api';
import { pad2 } from '../model/format';
import { itemName, lectureItemFacts } from '../model/items';
import { learnPath } from '../model/links';
import {
  buildOutline,
  defaultItem,
  explicitlyClosed,
  neighbours,
  type Neighbour,
  type OutlineItem,
} from '../model/outline';
import { lectureProgressPatch, seedDoneSet } from '../model/progress';
import type { LearnerLecture, LectureItem, LockReason } from '../model/types';
import { ItemKindIcon } from '../shared/badges';
import { useCaptureProtection } from './CaptureProtectionScope';
import {
  DocumentViewer,
  EmptyLecture,
  NotReady,
  VideoViewer,
  type ItemViewerCallbacks,
} from './ItemViewer';
import { LockedPanel, RequirementChips } from './LockPieces';
import { OutlinePane } from './OutlinePane';
import { QuizSlot } from './QuizSlot';
import { useUnlockNotices } from './useUnlockNotices';

const keys = queryKeys.learning;

export const isContentLock = (error: unknown): error is ApiError =>
  isApiError(error) && (error.code === 'CONTENT_LOCKED' || error.error === 'ContentLockedError');

const NONE: string[] = [];

interface Selection {
  lectureId: string;
  nav: string | null;
  id: string | null;
}

export function LecturePage() {
  const { courseId = '', lectureId = '' } = useParams();
  const location = useLocation();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  useCaptureProtection(true);

  const navItemId = (location.state as { itemId?: unknown } | null)?.itemId;
  const navId = typeof navItemId === 'string' && navItemId ? navItemId : null;

  // The lecture is read afresh whenever it is shown, also when the page stays mounted and only
  // the lecture changes: its resume positions and locks move while the learner is elsewhere.
  const lecture = useQuery({
    queryKey: keys.lecture(courseId, lectureId),
    queryFn: ({ signal }) => fetchLecture(courseId, lectureId, { signal }),
    staleTime: 0,
    refetchOnMount: 'always',
    retry: (failures, error) => !isContentLock(error) && failures < 1,
  });
  const curriculum = useCurriculum(courseId, 'always');
  // A copy read before this visit is not shown: the player would seek to its old resume
  // position before the fresh answer arrives.
  const fresh = lecture.isFetchedAfterMount;
  const data = fresh ? lecture.data : undefined;

  // The selection follows the route: a new lecture or a new item in the navigation state
  // replaces it; refreshes of the same lecture keep it.
  const [selection, setSelection] = useState<Selection>({ lectureId, nav: navId, id: navId });
  let current = selection;
  if (selection.lectureId !== lectureId || selection.nav !== navId) {
    current = { lectureId, nav: navId, id: navId };
    setSelection(current);
  }
  const items = data?.items ?? [];
  const fallback = defaultItem(items);
  if (data && !current.id && fallback) {
    current = { ...current, id: fallback.id };
    setSelection(current);
  }
  const selected = items.find((i) => i.id === current.id) ?? fallback;
  const select = (id: string) => setSelection({ ...current, id });

  // Items marked done on this page, kept while the lecture stays the same.
  const [marked, setMarked] = useState<{ lectureId: string; ids: string[] }>({
    lectureId,
    ids: [],
  });
  const markedHere = marked.lectureId === lectureId ? marked.ids : NONE;
  const done = useMemo(
    () => (data ? seedDoneSet(data, markedHere) : new Set<string>()),
    [data, markedHere],
  );

  const enrollmentId = data?.enrollment?.id ?? null;

  const refreshAll = useCallback(
    () =>
      Promise.all(
        [keys.lecture(courseId, lectureId), keys.curriculum(courseId), keys.progress].map(
          (queryKey) => queryClient.invalidateQueries({ queryKey }),
        ),
      ),
    [queryClient, courseId, lectureId],
  );

  // The opening report, once per enrollment and lecture while the page lives.
  const opened = useRef(new Set<string>());
  useEffect(() => {
    if (!enrollmentId || !lectureId) return;
    const pair = `${enrollmentId}|${lectureId}`;
    if (opened.current.has(pair)) return;
    opened.current.add(pair);
    reportLectureOpened(enrollmentId, lectureId).catch(() => undefined);
  }, [enrollmentId, lectureId]);

  useUnlockNotices(data?.items, curriculum);

  // Read by the viewers' callbacks, which outlive a render.
  const latest = useRef({ data, done, markedHere, enrollmentId });
  useEffect(() => {
    latest.current = { data, done, markedHere, enrollmentId };
  });

  const markDone = useCallback(
    (itemId: string) => {
      const { data: now, markedHere: ids, enrollmentId: enrollment } = latest.current;
      if (!now) return;
      const nextIds = ids.includes(itemId) ? ids : [...ids, itemId];
      latest.current = { ...latest.current, markedHere: nextIds };
      setMarked({ lectureId, ids: nextIds });
      const body = lectureProgressPatch(now, seedDoneSet(now, nextIds));
      if (!body) return;
      if (!enrollment) {
        toast.error('Không lưu được tiến độ.');
        return;
      }
      patchLectureProgress(enrollment, lectureId, body).then(
        () => void refreshAll(),
        (error: unknown) => toast.error(errorMessage(error, 'Không lưu được tiến độ.')),
      );
    },
    [lectureId, refreshAll],
  );

  const itemEvent = (item: LectureItem, event: 'opened' | 'last_page') => {
    const enrollment = latest.current.enrollmentId;
    if (!enrollment) return;
    reportItemEvent(enrollment, item.id, event).then(
      () => void refreshAll(),
      () => undefined,
    );
  };

  const refreshLecture = useCallback(
    () =>
      queryClient.invalidateQueries({ queryKey: keys.lecture(courseId, lectureId), exact: true }),
    [queryClient, courseId, lectureId],
  );

  const callbacks: ItemViewerCallbacks = {
    onVideoProgress: (item, positionSec, watchedSec) => {
      const enrollment = latest.current.enrollmentId;
      if (!enrollment || !item.mediaId) return;
      sendVideoProgress(enrollment, { mediaId: item.mediaId, positionSec, watchedSec }).then(
        (answer) => {
          // Completed items may open others anywhere in the course; otherwise only this
          // lecture's resume position and watch requirements have moved.
          if (answer?.completedItemIds?.length) void refreshAll();
          else void refreshLecture();
        },
        () => undefined,
      );
    },
    onVideoCompleted: (item) => markDone(item.id),
    onDocumentViewed: (item) => {
      markDone(item.id);
      itemEvent(item, 'opened');
    },
    onDocumentFinished: (item) => itemEvent(item, 'last_page'),
  };

  const outline = useMemo(
    () => (data ? buildOutline(data, lectureId, curriculum.data, done) : null),
    [data, lectureId, curriculum.data, done],
  );

  const goTo = (target: { lectureId: string; itemId: string | null }) => {
    if (target.lectureId === lectureId) {
      if (target.itemId) select(target.itemId);
      return;
    }
    navigate(
      learnPath(courseId, target.lectureId),
      target.itemId ? { state: { itemId: target.itemId } } : undefined,
    );
  };
  const goToReason = (reason: LockReason) =>
    goTo({ lectureId: reason.lectureId, itemId: reason.kind === 'item' ? reason.itemId : null });

  const courseName = data?.course.name ?? curriculum.data?.course.name ?? 'Nội dung khoá học';
  const curriculumLecture = curriculum.data?.chapters
    .flatMap((c) => c.lectures)
    .find((l) => l.id === lectureId);

  const reload = () =>
    Promise.all(
      [keys.lecture(courseId, lectureId), keys.curriculum(courseId)].map((queryKey) =>
        queryClient.refetchQueries({ queryKey }),
      ),
    );

  let body;
  if (!fresh) {
    body = <LoadingPanel rows={4} />;
  } else if (lecture.isError) {
    body = isContentLock(lecture.error) ? (
      <LockedPanel
        name={curriculumLecture?.title}
        status="Bài giảng này chưa mở"
        reason={curriculumLecture?.lockReason ?? null}
        onGo={goToReason}
        className="aspect-video"
      />
    ) : (
      <ErrorPanel
        message={errorMessage(lecture.error, 'Không tải được bài giảng.')}
        onRetry={() => void lecture.refetch()}
      />
    );
  } else if (data && outline) {
    body = (
      <LectureBody
        lectureId={lectureId}
        data={data}
        selected={selected}
        outline={outline}
        done={done}
        callbacks={callbacks}
        onMarkDone={markDone}
        onGo={goTo}
        onGoToReason={goToReason}
      />
    );
  }

  const pickFromOutline = (targetLecture: string, item: OutlineItem) =>
    goTo({ lectureId: targetLecture, itemId: item.id });

  return (
    <PageContainer width="wide" className="gap-4">
      <div className="flex items-center justify-between gap-3">
        <Link
          to={learnPath(courseId)}
          className="inline-flex min-w-0 items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
        >
          <ArrowLeft className="size-4 shrink-0" aria-hidden="true" />
          <span className="truncate">{courseName}</span>
        </Link>
        {/* Background refreshes after each watch report do not make it spin. */}
        <ReloadButton onReload={reload} loading={!fresh || curriculum.isPending} />
      </div>
      <div className="grid gap-6 lg:grid-cols-[minmax(0,1fr)_22rem]">
        <div className="flex min-w-0 flex-col gap-5">{body}</div>
        <aside className="lg:sticky lg:top-4 lg:self-start">
          {outline && (
            <OutlinePane
              outline={outline}
              lectureId={lectureId}
              activeItemId={selected?.id ?? null}
              counts={
                curriculum.data
                  ? `${curriculum.data.course.progress.completedLectures}/${curriculum.data.course.progress.totalLectures} bài`
                  : null
              }
              curriculumLoading={curriculum.isPending}
              curriculumError={
                curriculum.isError
                  ? errorMessage(curriculum.error, 'Không tải được nội dung khoá học.')
                  : null
              }
              onRetry={() => void curriculum.refetch()}
              onPick={pickFromOutline}
            />
          )}
        </aside>
      </div>
    </PageContainer>
  );
}

function LectureBody({
  lectureId,
  data,
  selected,
  outline,
  done,
  callbacks,
  onMarkDone,
  onGo,
  onGoToReason,
}: {
  lectureId: string;
  data: LearnerLecture;
  selected: LectureItem | null;
  outline: NonNullable<ReturnType<typeof buildOutline>>;
  done: ReadonlySet<string>;
  callbacks: ItemViewerCallbacks;
  onMarkDone: (itemId: string) => void;
  onGo: (target: { lectureId: string; itemId: string | null }) => void;
  onGoToReason: (reason: LockReason) => void;
}) {
  const facts = selected ? lectureItemFacts(selected) : null;
  const name = facts ? itemName(facts) : data.lecture.title;
  const chapterIndex = outline.currentChapter;
  const chapter = outline.chapters[chapterIndex];
  const outlineLecture = chapter?.lectures.find((l) => l.id === lectureId);
  const outlineItem = outlineLecture?.items.find((i) => selected && i.id === selected.id);
  const itemDone = selected ? (selected.lock ? selected.lock.done : done.has(selected.id)) : false;
  const { previous, next } = neighbours(outline, lectureId, selected?.id ?? null);

  let viewer;
  if (!selected) viewer = <EmptyLecture />;
  else if (explicitlyClosed(selected.lock)) {
    viewer = (
      <LockedPanel
        name={name}
        status="Nội dung này chưa mở"
        reason={selected.lock?.reason ?? null}
        onGo={onGoToReason}
        className="aspect-video"
      />
    );
  } else if (selected.itemType === 'quiz') {
    viewer = (
      <QuizSlot
        lectureId={lectureId}
        title={selected.quizTitle}
        lock={selected.lock}
        onCompleted={() => onMarkDone(selected.id)}
      />
    );
  } else if (selected.itemType === 'video' && selected.mediaId) {
    viewer = (
      <VideoViewer
        key={selected.id}
        item={selected}
        mediaId={selected.mediaId}
        callbacks={callbacks}
      />
    );
  } else if (selected.itemType === 'document' && selected.mediaId) {
    viewer = (
      <DocumentViewer
        key={selected.id}
        item={selected}
        mediaId={selected.mediaId}
        callbacks={callbacks}
      />
    );
  } else viewer = <NotReady />;

  const description = data.lecture.description?.trim() ?? '';
  const showDescription =
    description !== '' && description !== data.chapter.name && description !== data.lecture.title;
  const requirements =
    selected?.lock && selected.lock.open && selected.lock.requirements?.length
      ? selected.lock.requirements
      : null;

  return (
    <>
      {viewer}
      <div className="flex flex-col gap-3">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div className="min-w-0">
            <div className="flex flex-wrap items-center gap-2">
              <h1 className="text-xl font-semibold tracking-tight">{name}</h1>
              {selected && itemDone && (
                <Badge variant="success">
                  <CheckCircle2 aria-hidden="true" />
                  Đã xong
                </Badge>
              )}
            </div>
            {selected && outlineItem?.subtitle && (
              <p className="mt-1 flex items-center gap-1.5 text-sm text-muted-foreground">
                <ItemKindIcon kind={selected.itemType} className="size-4" />
                {outlineItem.subtitle}
              </p>
            )}
          </div>
          <div className="flex gap-2">
            <StepButton direction="previous" target={previous} onGo={onGo} />
            <StepButton direction="next" target={next} onGo={onGo} />
          </div>
        </div>
        {requirements && <RequirementChips requirements={requirements} />}
      </div>
      <section className="flex flex-col gap-1 rounded-xl border bg-card p-5">
        <h2 className="font-semibold">
          {outlineLecture?.label
            ? `${outlineLecture.label} · ${data.lecture.title}`
            : data.lecture.title}
        </h2>
        <p className="text-sm text-muted-foreground">
          {chapter?.label
            ? `Chương ${pad2(chapterIndex + 1)} · ${chapter.name}`
            : (chapter?.name ?? data.chapter.name)}
        </p>
        {showDescription && <p className="mt-2 text-sm whitespace-pre-line">{description}</p>}
      </section>
    </>
  );
}

function StepButton({
  direction,
  target,
  onGo,
}: {
  direction: 'previous' | 'next';
  target: Neighbour | null;
  onGo: (target: { lectureId: string; itemId: string | null }) => void;
}) {
  const label = direction === 'previous' ? 'Trước' : 'Tiếp theo';
  const disabled = !target || target.item.locked;
  const button = (
    <Button
      variant={direction === 'next' ? 'default' : 'outline'}
      disabled={disabled}
      onClick={() => target && onGo({ lectureId: target.lectureId, itemId: target.item.id })}
    >
      {direction === 'previous' && <ChevronLeft aria-hidden="true" />}
      {label}
      {direction === 'next' && <ChevronRight aria-hidden="true" />}
    </Button>
  );
  if (!target) return button;
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <span tabIndex={disabled ? 0 : -1}>{button}</span>
      </TooltipTrigger>
      <TooltipContent>
        {target.item.locked ? (target.item.lockText ?? target.item.name) : target.item.name}
      </TooltipContent>
    </Tooltip>
  );
}
