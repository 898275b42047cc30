import { memo, useEffect, useRef, useState } from 'react';
import { Check, ChevronDown, Lock } from 'lucide-react';
import { ErrorPanel } from '../../core/kit';
import { useWindowedRows } from '../../core/kit/useWindowedRows';
import { Card, cn, Skeleton, Tooltip, TooltipContent, TooltipTrigger } from '../../core/ui';
import type { Outline, OutlineItem, OutlineLecture } from '../model/outline';
import { ItemKindIcon } from '../shared/badges';

export interface OutlinePaneProps {
  outline: Outline;
  lectureId: string;
  activeItemId: string | null;
  /** "{completed}/{total} bài" once the curriculum is in. */
  counts: string | null;
  curriculumLoading: boolean;
  curriculumError: string | null;
  onRetry: () => void;
  onPick: (lectureId: string, item: OutlineItem) => void;
}

export function OutlinePane({
  outline,
  lectureId,
  activeItemId,
  counts,
  curriculumLoading,
  curriculumError,
  onPick,
  onRetry,
}: OutlinePaneProps) {
  const current = outline.chapters[outline.currentChapter]?.id ?? null;
  const [open, setOpen] = useState<Set<string>>(() => new Set(current ? [current] : []));
  const [seenCurrent, setSeenCurrent] = useState(current);
  if (current !== seenCurrent) {
    // A new current chapter opens too; the others keep what the learner chose.
    setSeenCurrent(current);
    if (current && !open.has(current)) setOpen(new Set(open).add(current));
  }

  const pane = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const container = pane.current;
    const active = container?.querySelector<HTMLElement>('[data-active="true"]');
    if (!container || !active) return;
    const box = container.getBoundingClientRect();
    const item = active.getBoundingClientRect();
    if (item.top >= box.top && item.bottom <= box.bottom) return;
    container.scrollTop += item.top - box.top - container.clientHeight / 3;
  }, [activeItemId, lectureId, open]);

  const toggle = (id: string) => {
    const next = new Set(open);
    if (next.has(id)) next.delete(id);
    else next.add(id);
    setOpen(next);
  };

  return (
    <Card className="gap-0 overflow-hidden py-0 lg:max-h-[calc(100vh-8rem)]">
      <div className="flex items-center justify-between border-b px-4 py-3">
        <h2 className="font-semibold">Nội dung khoá học</h2>
        {counts && <span className="text-sm text-muted-foreground tabular-nums">{counts}</span>}
      </div>
      <nav
        ref={pane}
        aria-label="Nội dung khoá học"
        className="relative min-h-0 flex-1 overflow-y-auto"
      >
        {outline.chapters.map((chapter) => {
          const expanded = open.has(chapter.id);
          return (
            <section key={chapter.id} className="border-b last:border-b-0">
              <button
                type="button"
                aria-expanded={expanded}
                onClick={() => toggle(chapter.id)}
                className="flex w-full items-start gap-2 px-4 py-3 text-left hover:bg-accent/50"
              >
                <span className="min-w-0 flex-1">
                  {chapter.label && (
                    <span className="block text-[11px] font-semibold tracking-wider text-primary">
                      {chapter.label}
                    </span>
                  )}
                  <span className="block text-sm font-medium">{chapter.name}</span>
                  {chapter.meta && (
                    <span className="block text-xs text-muted-foreground">{chapter.meta}</span>
                  )}
                </span>
                {chapter.done && (
                  <Check
                    className="mt-1 size-4 text-success"
                    role="img"
                    aria-label="Đã hoàn thành"
                    aria-hidden={false}
                  />
                )}
                <ChevronDown
                  className={cn('mt-1 size-4 transition-transform', expanded && 'rotate-180')}
                  aria-hidden="true"
                />
              </button>
              {expanded &&
                (chapter.lectures.length === 0 ? (
                  <p className="px-4 pb-3 text-xs text-muted-foreground">
                    Chương này chưa có bài giảng.
                  </p>
                ) : (
                  <ChapterLectures
                    lectures={chapter.lectures}
                    lectureId={lectureId}
                    activeItemId={activeItemId}
                    onPick={onPick}
                  />
                ))}
            </section>
          );
        })}
        {curriculumLoading && (
          <div className="flex flex-col gap-2 p-4" aria-hidden="true">
            <Skeleton className="h-8" />
            <Skeleton className="h-8" />
            <Skeleton className="h-8" />
          </div>
        )}
        {curriculumError && (
          <div className="p-3">
            <ErrorPanel message={curriculumError} onRetry={onRetry} className="py-4" />
          </div>
        )}
      </nav>
    </Card>
  );
}

/**
 * A chapter's lectures with their items; a chapter can hold hundreds, so only those near the
 * visible part of the pane render. The current lecture is brought into view when it changes.
 */
function ChapterLectures({
  lectures,
  lectureId,
  activeItemId,
  onPick,
}: {
  lectures: OutlineLecture[];
  lectureId: string;
  activeItemId: string | null;
  onPick: (lectureId: string, item: OutlineItem) => void;
}) {
  const { attach, items, padTop, padBottom, scrollToItem } = useWindowedRows({
    count: lectures.length,
    estimateRowHeight: 140,
  });
  const currentIndex = lectures.findIndex((l) => l.id === lectureId);
  const rendered = currentIndex >= items.start && currentIndex < items.end;
  useEffect(() => {
    // A rendered lecture is scrolled to by the pane itself, item by item.
    if (currentIndex >= 0 && !rendered) scrollToItem(currentIndex);
    // Only when the current lecture changes: the learner's own scrolling is left alone.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [currentIndex, scrollToItem]);
  return (
    <ul ref={attach} className="pb-2" style={{ paddingTop: padTop, paddingBottom: padBottom + 8 }}>
      {lectures.slice(items.start, items.end).map((lecture, offset) => (
        <LectureEntry
          key={lecture.id}
          lecture={lecture}
          current={lecture.id === lectureId}
          activeItemId={activeItemId}
          onPick={onPick}
          row={items.start + offset}
          setSize={lectures.length}
        />
      ))}
    </ul>
  );
}

const LectureEntry = memo(function LectureEntry({
  lecture,
  current,
  activeItemId,
  onPick,
  row,
  setSize,
}: {
  lecture: OutlineLecture;
  current: boolean;
  activeItemId: string | null;
  onPick: (lectureId: string, item: OutlineItem) => void;
  /** Place in the chapter (0-based), for the windowing. */
  row: number;
  setSize: number;
}) {
  const doneItems = lecture.items.filter((i) => i.done).length;
  const heading = (
    <div
      className={cn(
        'flex items-center gap-2 px-4 py-1.5 text-sm',
        current ? 'font-semibold text-foreground' : 'text-muted-foreground',
      )}
    >
      <span className="min-w-0 flex-1 truncate">
        {lecture.label ? `${lecture.label} · ${lecture.title}` : lecture.title}
      </span>
      {lecture.completed ? (
        <Check className="size-4 text-success" aria-hidden="true" />
      ) : lecture.lockText ? (
        <Lock className="size-3.5" role="img" aria-label="Chưa mở" aria-hidden={false} />
      ) : (
        current &&
        lecture.items.length > 0 && (
          <span className="text-xs font-normal tabular-nums">
            {doneItems}/{lecture.items.length}
          </span>
        )
      )}
    </div>
  );
  return (
    <li data-row={row} aria-setsize={setSize} aria-posinset={row + 1}>
      {lecture.lockText ? (
        <Tooltip>
          <TooltipTrigger asChild>{heading}</TooltipTrigger>
          <TooltipContent>{lecture.lockText}</TooltipContent>
        </Tooltip>
      ) : (
        heading
      )}
      {lecture.items.length === 0 ? (
        <p className="px-4 pb-1 pl-7 text-xs text-muted-foreground">Bài giảng chưa có nội dung.</p>
      ) : (
        <ul className="flex flex-col gap-0.5 px-2 pb-1">
          {lecture.items.map((item, i) => {
            const active = current && item.id !== null && item.id === activeItemId;
            return (
              <li key={item.id ?? i}>
                <button
                  type="button"
                  data-active={active}
                  aria-current={active ? 'true' : undefined}
                  disabled={Boolean(lecture.lockText) && !current}
                  onClick={() => onPick(lecture.id, item)}
                  title={item.lockText ?? undefined}
                  className={cn(
                    'flex w-full items-start gap-2.5 rounded-md px-2 py-2 text-left transition-colors disabled:cursor-not-allowed disabled:opacity-60',
                    active ? 'bg-primary/10' : 'hover:bg-accent/60',
                  )}
                >
                  <StatusMark item={item} active={active} />
                  <span className="min-w-0 flex-1">
                    <span
                      className={cn(
                        'line-clamp-2 text-sm',
                        active ? 'font-medium text-primary' : 'text-foreground',
                      )}
                    >
                      {item.name}
                    </span>
                    {item.subtitle && (
                      <span className="mt-0.5 flex items-center gap-1 text-xs text-muted-foreground">
                        <ItemKindIcon kind={item.kind} className="size-3" />
                        {item.subtitle}
                      </span>
                    )}
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </li>
  );
});

function StatusMark({ item, active }: { item: OutlineItem; active: boolean }) {
  if (item.locked) {
    return (
      <span
        role="img"
        aria-label="Chưa mở"
        className="mt-0.5 flex size-5 shrink-0 items-center justify-center rounded-full border bg-muted text-muted-foreground"
      >
        <Lock className="size-3" aria-hidden="true" />
      </span>
    );
  }
  if (item.done) {
    return (
      <span
        role="img"
        aria-label="Đã xong"
        className="mt-0.5 flex size-5 shrink-0 items-center justify-center rounded-full bg-success text-white"
      >
        <Check className="size-3" aria-hidden="true" />
      </span>
    );
  }
  return (
    <span
      aria-hidden="true"
      className={cn(
        'mt-0.5 flex size-5 shrink-0 items-center justify-center rounded-full border-2',
        active ? 'border-primary' : 'border-muted-foreground/40',
      )}
    >
      {active && <span className="size-2 rounded-full bg-primary" />}
    </span>
  );
}
