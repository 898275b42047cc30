import { useMemo, useState } from 'react';
import { SearchX, Sparkles } from 'lucide-react';
import { useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import {
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
  SearchBox,
  useDebouncedValue,
} from '../../core/kit';
import { queryKeys } from '../../core/query';
import { cn, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../../core/ui';
import { useCatalog, useCatalogTags, useGrantedCourses, useProgressSummaries } from '../api';
import { CATALOG_ORDERS, catalogItems, type CatalogOrder } from '../model/catalog';
import type { CatalogTag } from '../model/types';
import { CourseCard } from '../home/CourseCard';

export function CatalogPage() {
  const queryClient = useQueryClient();
  const catalog = useCatalog();
  const grants = useGrantedCourses();
  const progress = useProgressSummaries();
  const tags = useCatalogTags();
  const [search, setSearch] = useState('');
  const [order, setOrder] = useState<CatalogOrder>('mine');
  const [tagId, setTagId] = useState<string | null>(null);

  const applied = useDebouncedValue(search);
  const now = new Date();
  const items = useMemo(
    () =>
      catalogItems(
        grants.data ?? [],
        catalog.data ?? [],
        (courseId) => progress.data?.find((p) => p.courseId === courseId),
        { search: applied, order, tagId },
        new Date(),
      ),
    [grants.data, catalog.data, progress.data, applied, order, tagId],
  );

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
          <SearchBox
            value={search}
            onValueChange={setSearch}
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
            <div className="grid gap-5 sm:grid-cols-2 lg:grid-cols-3">
              {items.map((item) => (
                <CourseCard key={item.courseId} item={item} now={now} />
              ))}
            </div>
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
