import { memo, useMemo, useState, useSyncExternalStore } from 'react';
import { SearchX, Sparkles } from 'lucide-react';
import { useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import {
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  LiveSearchBox,
  ReloadButton,
} from '../../core/kit';
import { useWindowedRows } from '../../core/kit/useWindowedRows';
import { queryKeys } from '../../core/query';
import { cn, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../../core/ui';
import { useCatalog, useCatalogTags, useGrantedCourses, useProgressSummaries } from '../api';
import {
  CATALOG_ORDERS,
  catalogIndex,
  filterCatalog,
  type CatalogOrder,
  type CourseCardItem,
} from '../model/catalog';
import type { CatalogTag } from '../model/types';
import { CourseCard } from '../home/CourseCard';

export function CatalogPage() {
  const queryClient = useQueryClient();
  const catalog = useCatalog();
  const grants = useGrantedCourses();
  const progress = useProgressSummaries();
  const tags = useCatalogTags();
  const [applied, setApplied] = useState('');
  const [order, setOrder] = useState<CatalogOrder>('mine');
  const [tagId, setTagId] = useState<string | null>(null);

  // Filtering is local: the field follows every keystroke at once and the list catches up
  // as soon as React has time (the search arrives in a transition), so typing never waits for
  // two thousand cards or for the rest of this page.
  const index = useMemo(
    () =>
      catalogIndex(
        grants.data ?? [],
        catalog.data ?? [],
        (courseId) => progress.data?.find((p) => p.courseId === courseId),
        order,
        new Date(),
      ),
    [grants.data, catalog.data, progress.data, order],
  );
  const items = useMemo(() => filterCatalog(index, applied, tagId), [index, applied, tagId]);

  const refetchAll = () =>
    Promise.all(
      [
        queryKeys.learning.catalog,
        queryKeys.learning.grantedCourses,
        queryKeys.learning.progress,
      ].map((queryKey) => queryClient.refetchQueries({ queryKey })),
    );
  const filtering = applied.trim() !== '' || tagId !== null;

  return (
    <PageContainer>
      <PageHeader
        title="Khoá học"
        description="Các khoá học của bạn và những khoá đang mở đăng ký."
        actions={
          <ReloadButton
            onReload={refetchAll}
            loading={catalog.isFetching || grants.isFetching || progress.isFetching}
          />
        }
      />
      <div className="flex flex-col gap-3">
        <div className="flex flex-col gap-3 sm:flex-row sm:items-center sm:justify-between">
          <LiveSearchBox
            onSearch={setApplied}
            aria-label="Tìm khoá học"
            placeholder="Tìm theo tên khoá học hoặc giảng viên"
            className="sm:max-w-sm"
          />
          <Select value={order} onValueChange={(v) => setOrder(v as CatalogOrder)}>
            <SelectTrigger aria-label="Sắp xếp" className="w-full sm:w-48">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {CATALOG_ORDERS.map((o) => (
                <SelectItem key={o.value} value={o.value}>
                  {o.label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        {tags.data && tags.data.length > 0 && (
          <TagChips tags={tags.data} selected={tagId} onSelect={setTagId} />
        )}
      </div>

      {catalog.isPending || grants.isPending ? (
        <LoadingPanel rows={6} />
      ) : grants.isError ? (
        <ErrorPanel
          message={errorMessage(grants.error, 'Không tải được khoá học của bạn.')}
          onRetry={() => void refetchAll()}
        />
      ) : (
        <>
          {catalog.isError && (
            <ErrorPanel
              message={errorMessage(catalog.error, 'Không tải được danh sách khoá học.')}
              onRetry={() => void catalog.refetch()}
            />
          )}
          {items.length > 0 ? (
            <CourseGrid items={items} />
          ) : (
            !catalog.isError &&
            (filtering ? (
              <EmptyPanel
                icon={SearchX}
                title="Không có khoá học phù hợp"
                description="Thử từ khoá khác hoặc bỏ bớt bộ lọc."
              />
            ) : (
              <EmptyPanel
                icon={Sparkles}
                title="Chưa có khoá học nào"
                description="Khi giảng viên mở khoá học, nó sẽ xuất hiện tại đây."
              />
            ))
          )}
        </>
      )}
    </PageContainer>
  );
}

/** Columns of the card grid, following the same breakpoints as the classes below. */
const COLUMN_QUERIES: [string, number][] = [
  ['(min-width: 64rem)', 3],
  ['(min-width: 40rem)', 2],
];

// Made once: the column count is read on every render, and each matchMedia call builds a new
// query list.
let columnLists: [MediaQueryList, number][] | null = null;
const columnQueryLists = () =>
  (columnLists ??= COLUMN_QUERIES.map(([query, columns]) => [window.matchMedia(query), columns]));

function subscribeColumns(onChange: () => void) {
  const lists = columnQueryLists();
  for (const [list] of lists) list.addEventListener('change', onChange);
  return () => {
    for (const [list] of lists) list.removeEventListener('change', onChange);
  };
}

function currentColumns(): number {
  if (typeof window.matchMedia !== 'function') return 1;
  return columnQueryLists().find(([list]) => list.matches)?.[1] ?? 1;
}

function useGridColumns(): number {
  return useSyncExternalStore(
    (onChange) => (typeof window.matchMedia === 'function' ? subscribeColumns(onChange) : () => {}),
    currentColumns,
  );
}

const ROW_GAP = 20;

const Card = memo(CourseCard);

/**
 * The cards, only the rows near the viewport rendered: the catalog can hold thousands. Kept
 * out of the page's render on each keystroke (memo); the cards sit in fixed slots so a new
 * search result updates the cards in place instead of building new ones.
 */
const CourseGrid = memo(function CourseGrid({ items }: { items: CourseCardItem[] }) {
  const columns = useGridColumns();
  const now = useMemo(() => new Date(), []);
  const {
    attach,
    items: shown,
    padTop,
    padBottom,
    rowOf,
  } = useWindowedRows({
    count: items.length,
    columns,
    estimateRowHeight: 340,
    gap: ROW_GAP,
    overscan: 1,
  });
  const { start, end } = shown;
  return (
    <div
      ref={attach}
      role="list"
      aria-label="Danh sách khoá học"
      className="grid gap-x-5 sm:grid-cols-2 lg:grid-cols-3"
      style={{ rowGap: ROW_GAP, paddingTop: padTop, paddingBottom: padBottom }}
    >
      {items.slice(start, end).map((item, offset) => (
        <div
          key={start + offset}
          role="listitem"
          aria-setsize={items.length}
          aria-posinset={start + offset + 1}
          data-row={rowOf(start + offset)}
          className="flex flex-col [&>article]:flex-1"
        >
          <Card item={item} now={now} />
        </div>
      ))}
    </div>
  );
});

function TagChips({
  tags,
  selected,
  onSelect,
}: {
  tags: CatalogTag[];
  selected: string | null;
  onSelect: (id: string | null) => void;
}) {
  const chip = (active: boolean) =>
    cn(
      'inline-flex h-8 items-center gap-1.5 rounded-full border px-3 text-sm transition-colors',
      active
        ? 'border-primary bg-primary text-primary-foreground'
        : 'bg-background hover:bg-accent hover:text-accent-foreground',
    );
  return (
    <div role="group" aria-label="Lọc theo chủ đề" className="flex flex-wrap gap-2">
      <button
        type="button"
        aria-pressed={selected === null}
        className={chip(selected === null)}
        onClick={() => onSelect(null)}
      >
        Tất cả
      </button>
      {tags.map((tag) => (
        <button
          key={tag.id}
          type="button"
          aria-pressed={selected === tag.id}
          className={chip(selected === tag.id)}
          onClick={() => onSelect(selected === tag.id ? null : tag.id)}
        >
          <span
            aria-hidden="true"
            className="size-2 rounded-full bg-current opacity-70"
            style={tag.color ? { backgroundColor: tag.color, opacity: 1 } : undefined}
          />
          {tag.name}
        </button>
      ))}
    </div>
  );
}
