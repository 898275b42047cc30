import { useState } from 'react';
import { useQuery, type UseQueryResult } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import { lectureItems, type LectureItem } from '../../core/contract/courses';
import { EmptyPanel, ErrorPanel } from '../../core/kit';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Skeleton,
  cn,
} from '../../core/ui';
import { ItemKindIcon } from '../../learning/shared/badges';
import { ContentViewer } from './ContentViewer';
import { previewKeys } from './keys';
import { withinLimit } from './limit';
import { previewListName } from './names';

export interface LecturePreviewDialogProps {
  lectureId: string;
  /** The item selected on opening; none selects nothing. */
  initialItemId?: number | null;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** Every item of a lecture, one at a time, the way a learner will meet them. */
export function LecturePreviewDialog({
  lectureId,
  initialItemId,
  open,
  onOpenChange,
}: LecturePreviewDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="flex h-[calc(100vh-2rem)] w-[calc(100vw-2rem)] max-w-none flex-col gap-4 sm:max-w-none">
        <DialogHeader>
          <DialogTitle>Xem trước nội dung bài giảng</DialogTitle>
          <DialogDescription className="sr-only">
            Chọn một nội dung để xem như học viên thấy
          </DialogDescription>
        </DialogHeader>
        {open && (
          <PreviewBody
            key={`${lectureId}:${initialItemId ?? ''}`}
            lectureId={lectureId}
            initialItemId={initialItemId}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function PreviewBody({
  lectureId,
  initialItemId,
}: {
  lectureId: string;
  initialItemId?: number | null;
}) {
  const [selectedId, setSelectedId] = useState<number | null>(initialItemId ?? null);
  const items = useQuery({
    queryKey: previewKeys.items(lectureId),
    queryFn: ({ signal }) =>
      withinLimit(
        (limited) => call(lectureItems, { params: { lectureId }, signal: limited }),
        signal,
      ),
    retry: false,
  });
  const selected = items.data?.find((item) => item.id === selectedId) ?? null;

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-4 md:flex-row">
      <nav
        aria-label="Nội dung bài giảng"
        className="flex shrink-0 flex-col gap-1 overflow-y-auto md:w-[280px]"
      >
        <ItemList items={items} selectedId={selectedId} onSelect={setSelectedId} />
      </nav>
      <section aria-label="Xem trước" className="min-h-0 min-w-0 flex-1 overflow-y-auto">
        {selected ? (
          <ContentViewer key={selected.id} item={selected} />
        ) : (
          <p className="flex h-full items-center justify-center text-sm text-muted-foreground">
            Chọn một nội dung bên trái để xem trước.
          </p>
        )}
      </section>
    </div>
  );
}

function ItemList({
  items,
  selectedId,
  onSelect,
}: {
  items: UseQueryResult<LectureItem[]>;
  selectedId: number | null;
  onSelect: (id: number) => void;
}) {
  if (items.isPending) {
    return (
      <div role="status" aria-label="Đang tải" className="flex flex-col gap-2">
        {[0, 1, 2, 3].map((row) => (
          <Skeleton key={row} className="h-10 w-full" />
        ))}
      </div>
    );
  }
  if (items.isError) {
    return (
      <ErrorPanel
        message={errorMessage(items.error, 'Không tải được nội dung bài giảng.')}
        onRetry={() => void items.refetch()}
      />
    );
  }
  if (items.data.length === 0) return <EmptyPanel title="Chưa có nội dung" />;
  return (
    <ul className="flex flex-col gap-1">
      {items.data.map((item) => {
        const current = item.id === selectedId;
        return (
          <li key={item.id}>
            <button
              type="button"
              aria-current={current || undefined}
              onClick={() => onSelect(item.id)}
              className={cn(
                'flex w-full items-center gap-2 rounded-md px-3 py-2 text-left text-sm outline-none transition-colors hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring',
                current && 'bg-primary/10 font-medium text-primary',
              )}
            >
              <ItemKindIcon kind={item.itemType} className="size-4 shrink-0" />
              <span className="user-text min-w-0 truncate" dir="auto">
                {previewListName(item)}
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
