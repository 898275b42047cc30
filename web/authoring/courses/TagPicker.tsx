import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { useQueries, useQuery, useQueryClient } from '@tanstack/react-query';
import { Plus, X } from 'lucide-react';
import { ApiError, call, errorMessage } from '../../core/api';
import { listTags, tagById, type Tag } from '../../core/contract/questions';
import { useDebouncedValue } from '../../core/kit';
import { Badge, Button, Input, Popover, PopoverContent, PopoverTrigger } from '../../core/ui';
import { TagDialog } from '../../assessment/bank/TagDialog';
import { chipColors } from '../../assessment/bank/tagRules';

export const tagKeys = {
  all: ['tags'] as const,
  options: (search: string) => ['tags', 'options', search] as const,
  detail: (tagId: string) => ['tags', 'detail', tagId] as const,
};

const DETAIL_FRESH_MS = 5 * 60_000;

/** One tag by id, shared by every badge that shows it. */
export function useTag(tagId: string) {
  return useQuery({
    queryKey: tagKeys.detail(tagId),
    queryFn: ({ signal }) => call(tagById, { params: { tagId }, signal }),
    staleTime: DETAIL_FRESH_MS,
  });
}

/** A tag's name tinted with its colour; `children` lands after the name (a remove button). */
export function TagBadge({ tag, children }: { tag: Tag; children?: ReactNode }) {
  const colors = chipColors(tag.color);
  return (
    <Badge
      variant="secondary"
      style={
        colors
          ? { backgroundColor: colors.background, borderColor: colors.border, color: colors.text }
          : undefined
      }
    >
      {tag.name}
      {children}
    </Badge>
  );
}

/** A short row of tag badges: the first `max`, then "+n" for the others. */
export function TagBadges({ tagIds, max = 3 }: { tagIds: readonly string[]; max?: number }) {
  const shown = tagIds.slice(0, max);
  const rest = tagIds.length - shown.length;
  if (tagIds.length === 0) return null;
  return (
    <span className="flex flex-wrap items-center gap-1">
      {shown.map((tagId) => (
        <LoadedTagBadge key={tagId} tagId={tagId} />
      ))}
      {rest > 0 && <Badge variant="outline" title={`${rest} thẻ khác`}>{`+${rest}`}</Badge>}
    </span>
  );
}

function LoadedTagBadge({ tagId }: { tagId: string }) {
  const tag = useTag(tagId);
  return tag.data ? <TagBadge tag={tag.data} /> : null;
}

const isMissing = (error: unknown) => error instanceof ApiError && error.statusCode === 404;

export interface TagPickerProps {
  label: string;
  value: readonly string[];
  disabled?: boolean;
  onChange: (tagIds: string[]) => void;
}

/** A field holding tag ids: chosen from the dictionary by search, or made on the spot. */
export function TagPicker({ label, value, disabled, onChange }: TagPickerProps) {
  const client = useQueryClient();
  const labelId = useId();
  const [open, setOpen] = useState(false);
  const [creating, setCreating] = useState(false);

  const details = useQueries({
    queries: value.map((tagId) => ({
      queryKey: tagKeys.detail(tagId),
      queryFn: ({ signal }: { signal: AbortSignal }) =>
        call(tagById, { params: { tagId }, signal }),
      staleTime: DETAIL_FRESH_MS,
      retry: (count: number, error: unknown) => !isMissing(error) && count < 3,
    })),
  });

  // A tag deleted from the dictionary leaves the field quietly; each id is dropped only once,
  // so a caller that puts it back is not fought over.
  const dropped = useRef(new Set<string>());
  const missingKey = value.filter((_, index) => isMissing(details[index]?.error)).join('\n');
  useEffect(() => {
    if (!missingKey) return;
    const gone = new Set(missingKey.split('\n').filter((tagId) => !dropped.current.has(tagId)));
    if (gone.size === 0) return;
    for (const tagId of gone) dropped.current.add(tagId);
    onChange(value.filter((tagId) => !gone.has(tagId)));
  }, [missingKey, value, onChange]);

  const loaded = details.some((detail) => detail.data);

  const add = (tagId: string) => {
    if (!value.includes(tagId)) onChange([...value, tagId]);
  };

  return (
    <div className="grid gap-2" role="group" aria-labelledby={labelId}>
      <div className="flex items-center justify-between gap-2">
        <span id={labelId} className="text-sm font-medium">
          {label}
        </span>
        <Popover open={open} onOpenChange={setOpen}>
          <PopoverTrigger asChild>
            <Button type="button" variant="outline" size="sm" disabled={disabled}>
              <Plus aria-hidden="true" />
              Thêm thẻ
            </Button>
          </PopoverTrigger>
          <PopoverContent align="end" className="w-72 p-2" aria-label="Chọn thẻ">
            {open && (
              <TagOptions
                chosen={value}
                onPick={(tagId) => add(tagId)}
                onCreate={() => {
                  setOpen(false);
                  setCreating(true);
                }}
              />
            )}
          </PopoverContent>
        </Popover>
      </div>
      {value.length > 0 && (
        <div className="flex flex-wrap gap-1">
          {!loaded && <span className="text-sm text-muted-foreground">Đang tải thẻ…</span>}
          {details.map((detail, index) => {
            const tag = detail.data;
            if (!tag) return null;
            return (
              <TagBadge key={value[index]} tag={tag}>
                <button
                  type="button"
                  aria-label={`Gỡ thẻ ${tag.name}`}
                  disabled={disabled}
                  className="-mr-1 rounded-sm opacity-70 outline-none hover:opacity-100 focus-visible:ring-2 focus-visible:ring-ring disabled:pointer-events-none"
                  onClick={() => onChange(value.filter((tagId) => tagId !== tag.id))}
                >
                  <X aria-hidden="true" className="size-3" />
                </button>
              </TagBadge>
            );
          })}
        </div>
      )}
      <TagDialog
        open={creating}
        onOpenChange={setCreating}
        onSaved={(tag) => {
          client.setQueryData(tagKeys.detail(tag.id), tag);
          void client.invalidateQueries({
            queryKey: tagKeys.all,
            predicate: (query) => query.queryKey[1] !== 'detail',
          });
          add(tag.id);
        }}
      />
    </div>
  );
}

function TagOptions({
  chosen,
  onPick,
  onCreate,
}: {
  chosen: readonly string[];
  onPick: (tagId: string) => void;
  onCreate: () => void;
}) {
  const [search, setSearch] = useState('');
  const term = useDebouncedValue(search.trim(), 250);
  const options = useQuery({
    queryKey: tagKeys.options(term),
    queryFn: ({ signal }) =>
      call(listTags, { query: { name: term || undefined, limit: 100 }, signal }),
  });
  const left = options.data?.filter((tag) => !chosen.includes(tag.id)) ?? [];

  return (
    <div className="grid gap-2">
      <Input
        aria-label="Tìm kiếm"
        placeholder="Tìm kiếm"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      <div className="max-h-56 overflow-y-auto">
        {options.isPending ? (
          <p className="px-2 py-1.5 text-sm text-muted-foreground">Đang tải…</p>
        ) : options.isError ? (
          <p className="px-2 py-1.5 text-sm text-destructive">
            {errorMessage(options.error, 'Không tải được danh sách thẻ.')}
          </p>
        ) : left.length === 0 ? (
          <p className="px-2 py-1.5 text-sm text-muted-foreground">
            {term ? 'Không có thẻ phù hợp.' : 'Đã gắn hết thẻ.'}
          </p>
        ) : (
          <ul aria-label="Thẻ" className="grid gap-0.5">
            {left.map((tag) => (
              <li key={tag.id}>
                <button
                  type="button"
                  className="flex w-full items-center gap-2 rounded-sm px-2 py-1.5 text-left text-sm outline-none hover:bg-accent focus-visible:bg-accent"
                  onClick={() => onPick(tag.id)}
                >
                  <span
                    aria-hidden="true"
                    className="size-2 shrink-0 rounded-full border"
                    style={tag.color ? { backgroundColor: tag.color } : undefined}
                  />
                  <span className="truncate">{tag.name}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      <div className="border-t pt-2">
        <Button
          type="button"
          variant="ghost"
          size="sm"
          className="w-full justify-start"
          onClick={onCreate}
        >
          <Plus aria-hidden="true" />
          Tạo thẻ mới
        </Button>
      </div>
    </div>
  );
}
