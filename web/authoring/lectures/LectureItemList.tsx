import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { GripVertical, Plus } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { lectureItems, orderLectureItems, type LectureItem } from '../../core/contract/courses';
import { ReorderList } from '../../core/kit/ReorderList';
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
import { StatusBadge } from '../media/vocabulary';
import { ItemPreviewDialog } from '../preview';
import { ItemLockChip, ItemRuleDialog, findItemRule, useCourseUnlock } from '../unlock';
import { lectureKeys } from './api';
import { AddMediaDialog, type MediaItemKind } from './AddMediaDialog';
import { AddQuizDialog } from './AddQuizDialog';
import { ItemKindIcon, ItemMenu, removeItem, type ItemMenuEntry } from './itemParts';
import { RenameItemDialog } from './RenameItemDialog';
import { itemDetail, itemDisplayName } from './rules';

export interface LectureItemListProps {
  courseId: string;
  lectureId: string;
  lectureTitle: string;
}

/** Rows carry the item under a text key, as the reorder list wants. */
interface ItemRow {
  id: string;
  item: LectureItem;
}

const ACCEPT = { video: 'video/*', document: 'application/pdf' } as const;

/** The items of one lecture inside the course content tab; a reorder is saved at once. */
export function LectureItemList({ courseId, lectureId, lectureTitle }: LectureItemListProps) {
  const client = useQueryClient();
  const navigate = useNavigate();
  const canEdit = useCanEditOrg();
  const unlock = useCourseUnlock(courseId);
  const items = useQuery({
    queryKey: lectureKeys.items(lectureId),
    queryFn: ({ signal }) => call(lectureItems, { params: { lectureId }, signal }),
  });
  const [renaming, setRenaming] = useState<LectureItem | null>(null);
  const [ruleOf, setRuleOf] = useState<LectureItem | null>(null);
  const [adding, setAdding] = useState<{ kind: MediaItemKind; file: File | null } | null>(null);
  const [addingQuiz, setAddingQuiz] = useState(false);
  const [preview, setPreview] = useState<LectureItem | null>(null);
  const fileInputs = {
    video: useRef<HTMLInputElement>(null),
    document: useRef<HTMLInputElement>(null),
  };

  const rows: ItemRow[] = (items.data ?? []).map((item) => ({ id: String(item.id), item }));

  const reorder = async (orderedKeys: string[]) => {
    const byKey = new Map((items.data ?? []).map((item) => [String(item.id), item]));
    const next = orderedKeys.map((key) => byKey.get(key)).filter((item) => item !== undefined);
    client.setQueryData(lectureKeys.items(lectureId), next);
    try {
      await call(orderLectureItems, {
        params: { lectureId },
        body: { orderedIds: next.map((item) => item.id) },
      });
    } catch (error) {
      toast.error(errorMessage(error, 'Không lưu được thứ tự nội dung.'));
    } finally {
      void client.invalidateQueries({ queryKey: lectureKeys.items(lectureId) });
      void client.invalidateQueries({ queryKey: ['courses', 'unlock'] });
    }
  };

  const menuOf = (item: LectureItem): ItemMenuEntry[] => {
    // A teacher who may only read gets no menu at all.
    if (!canEdit) return [];
    const entries: ItemMenuEntry[] = [{ label: 'Đổi tên', onSelect: () => setRenaming(item) }];
    if (findItemRule(unlock.data, lectureId, item.id)) {
      entries.push({ label: 'Điều kiện hoàn thành', onSelect: () => setRuleOf(item) });
    }
    if (item.itemType === 'quiz' && item.quizId) {
      const quizId = item.quizId;
      entries.push({
        label: 'Sửa đề thi',
        onSelect: () => void navigate(`/admin/tests/${quizId}`),
      });
    }
    entries.push({
      label: 'Gỡ khỏi bài giảng',
      destructive: true,
      separated: true,
      onSelect: () => void removeItem(client, item),
    });
    return entries;
  };

  let body;
  if (items.isPending) {
    body = (
      <div className="flex flex-col gap-1" aria-hidden>
        <Skeleton className="h-8 w-full" />
        <Skeleton className="h-8 w-full" />
      </div>
    );
  } else if (items.isError) {
    body = (
      <p role="alert" className="text-sm text-destructive">
        {errorMessage(items.error, 'Không tải được nội dung bài giảng.')}
      </p>
    );
  } else if (rows.length === 0) {
    body = <p className="text-sm text-muted-foreground">Chưa có nội dung</p>;
  } else {
    body = (
      <ReorderList
        items={rows}
        handles
        disabled={!canEdit}
        label={`Nội dung của ${lectureTitle}`}
        getLabel={(row) => itemDisplayName(row.item)}
        onReorder={(keys) => void reorder(keys)}
        renderItem={({ item }, state) => {
          const name = itemDisplayName(item);
          const detail = itemDetail(item);
          return (
            <div className="flex min-h-9 items-center gap-2 rounded-md px-1 py-1 hover:bg-muted/50">
              <span
                {...state.handleProps}
                aria-label={`Kéo để sắp xếp ${name}`}
                className="flex size-7 shrink-0 cursor-grab items-center justify-center rounded text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none"
              >
                <GripVertical aria-hidden className="size-4" />
              </span>
              <ItemKindIcon kind={item.itemType} />
              <button
                type="button"
                className="min-w-0 truncate text-left text-sm hover:underline focus-visible:underline focus-visible:outline-none"
                onClick={() => setPreview(item)}
              >
                {name}
              </button>
              {item.mediaStatus && item.mediaStatus !== 'ready' && (
                <StatusBadge status={item.mediaStatus} />
              )}
              {detail && (
                <span className="hidden shrink-0 text-xs text-muted-foreground tabular-nums md:inline">
                  {detail}
                </span>
              )}
              <span className="ml-auto flex shrink-0 items-center gap-1">
                <ItemLockChip courseId={courseId} lectureId={lectureId} item={item} />
                {canEdit && <ItemMenu item={item} entries={menuOf(item)} />}
              </span>
            </div>
          );
        }}
      />
    );
  }

  return (
    <div className="grid gap-1">
      {body}
      <div hidden={!canEdit}>
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="sm">
              <Plus aria-hidden />
              Thêm nội dung
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="start">
            <DropdownMenuItem onSelect={() => fileInputs.video.current?.click()}>
              Tải video lên
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={() => fileInputs.document.current?.click()}>
              Tải PDF lên
            </DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuItem onSelect={() => setAdding({ kind: 'video', file: null })}>
              Video từ thư viện
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={() => setAdding({ kind: 'document', file: null })}>
              PDF từ thư viện
            </DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuItem onSelect={() => setAddingQuiz(true)}>Bài kiểm tra</DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
        {(['video', 'document'] as const).map((kind) => (
          <input
            key={kind}
            ref={fileInputs[kind]}
            type="file"
            accept={ACCEPT[kind]}
            className="hidden"
            aria-hidden
            tabIndex={-1}
            data-upload-kind={kind}
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = '';
              if (file) setAdding({ kind, file });
            }}
          />
        ))}
      </div>
      <ItemPreviewDialog
        item={preview}
        open={preview !== null}
        onOpenChange={(open) => !open && setPreview(null)}
      />
      <RenameItemDialog item={renaming} onClose={() => setRenaming(null)} />
      {ruleOf && (
        <ItemRuleDialog
          courseId={courseId}
          lectureId={lectureId}
          item={ruleOf}
          open
          onOpenChange={(open) => !open && setRuleOf(null)}
        />
      )}
      <AddMediaDialog
        lectureId={lectureId}
        kind={adding?.kind ?? null}
        initialFile={adding?.file}
        onClose={() => setAdding(null)}
      />
      <AddQuizDialog lectureId={lectureId} open={addingQuiz} onOpenChange={setAddingQuiz} />
    </div>
  );
}
