// Pieces both item lists share: the kind icon, the row menu and the remove call.
import type { ReactNode } from 'react';
import type { QueryClient } from '@tanstack/react-query';
import { FileText, ListChecks, MoreHorizontal, PlayCircle } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  removeLectureItem,
  type LectureItem,
  type LectureItemType,
} from '../../core/contract/courses';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  cn,
  toast,
} from '../../core/ui';
import { invalidateAfterItemChange } from './api';
import { ITEM_KIND_LABELS, itemDisplayName } from './rules';

const KIND_ICONS = { video: PlayCircle, document: FileText, quiz: ListChecks } as const;

/** The kind's icon, named by the kind label. */
export function ItemKindIcon({ kind, className }: { kind: LectureItemType; className?: string }) {
  const Icon = KIND_ICONS[kind];
  return (
    <span role="img" aria-label={ITEM_KIND_LABELS[kind]} className="inline-flex shrink-0">
      <Icon aria-hidden className={cn('size-4 text-muted-foreground', className)} />
    </span>
  );
}

/** Removing takes the item out of this lecture only; the media entry or test stays. */
export async function removeItem(
  client: QueryClient,
  item: LectureItem,
  allLectures = false,
): Promise<void> {
  try {
    await call(removeLectureItem, {
      params: { lectureId: item.lectureId, itemId: String(item.id) },
    });
    toast.success('Đã gỡ nội dung.');
  } catch (error) {
    toast.error(errorMessage(error, 'Gỡ nội dung thất bại.'));
    return;
  }
  await invalidateAfterItemChange(client, item.lectureId, { allLectures });
}

export interface ItemMenuEntry {
  label: string;
  onSelect: () => void;
  destructive?: boolean;
  /** A line above this entry. */
  separated?: boolean;
}

export function ItemMenu({ item, entries }: { item: LectureItem; entries: ItemMenuEntry[] }) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button
          variant="ghost"
          size="icon"
          className="size-8 shrink-0"
          aria-label={`Thao tác cho ${itemDisplayName(item)}`}
        >
          <MoreHorizontal aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        {entries.map((entry) => (
          <MenuEntry key={entry.label} entry={entry} />
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function MenuEntry({ entry }: { entry: ItemMenuEntry }): ReactNode {
  return (
    <>
      {entry.separated && <DropdownMenuSeparator />}
      <DropdownMenuItem
        variant={entry.destructive ? 'destructive' : 'default'}
        onSelect={entry.onSelect}
      >
        {entry.label}
      </DropdownMenuItem>
    </>
  );
}
