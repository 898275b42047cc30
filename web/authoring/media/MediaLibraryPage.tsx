import { useState } from 'react';
import { keepPreviousData, useQuery, useQueryClient } from '@tanstack/react-query';
import {
  FileText,
  Film,
  Image as ImageIcon,
  LayoutGrid,
  List,
  MoreHorizontal,
  Upload,
} from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  hideMedia,
  mediaList,
  mediaSummary,
  restoreMedia,
  type MediaAsset,
} from '../../core/contract/media';
import {
  DataTable,
  EmptyPanel,
  ErrorPanel,
  KitTabs,
  PageContainer,
  PageHeader,
  Pagination,
  SearchBox,
  Thumbnail,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import { queryKeys } from '../../core/query';
import { useCanEditOrg } from '../../core/session';
import { resolveServiceUrl } from '../../core/shell/media';
import { formatDate } from '../../core/dates';
import {
  Badge,
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Skeleton,
  TabsContent,
  toast,
} from '../../core/ui';
import { invalidateMedia, useMediaCapabilities } from './api';
import { formatBytes, sizeLabel } from './fileRule';
import { DeleteMediaDialog } from './DeleteMediaDialog';
import { MediaDetailSheet } from './MediaDetailSheet';
import {
  PAGE_SIZE,
  durationLabel,
  pagesFor,
  readLibraryView,
  writeLibraryView,
  type LibraryView,
} from './libraryState';
import { UploadDialog } from './UploadDialog';
import { ORIGIN_LABELS, StatusBadge, TYPE_LABELS, displayName } from './vocabulary';

type Tab = 'library' | 'hidden';
const ALL = 'all';
const TYPE_ICON = { video: Film, pdf: FileText, image: ImageIcon, avatar: ImageIcon } as const;
const numberFormat = new Intl.NumberFormat('vi-VN');

export function MediaLibraryPage() {
  const client = useQueryClient();
  const capabilities = useMediaCapabilities();
  const canEdit = useCanEditOrg();
  const [tab, setTab] = useState<Tab>('library');
  const [search, setSearch] = useState('');
  const [type, setType] = useState(ALL);
  const [origin, setOrigin] = useState(ALL);
  const [page, setPage] = useState(1);
  const [view, setView] = useState<LibraryView>(() => readLibraryView());
  const [openId, setOpenId] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<MediaAsset | null>(null);
  const [uploadOpen, setUploadOpen] = useState(false);
  const term = useDebouncedValue(search.trim(), 300);

  const filters = {
    hidden: tab === 'hidden' ? 'true' : undefined,
    search: term || undefined,
    type: type === ALL ? undefined : type,
    origin: origin === ALL ? undefined : origin,
  };
  const summary = useQuery({
    queryKey: queryKeys.media.summary(filters),
    queryFn: ({ signal }) => call(mediaSummary, { query: filters, signal }),
  });
  const list = useQuery({
    queryKey: queryKeys.media.library(filters, page, PAGE_SIZE),
    queryFn: ({ signal }) =>
      call(mediaList, { query: { ...filters, page, limit: PAGE_SIZE }, signal }),
    placeholderData: keepPreviousData,
    // Entries on their way to ready are followed until none is left.
    refetchInterval: (query) =>
      (query.state.data ?? []).some((e) => e.status === 'uploading' || e.status === 'processing')
        ? 4000
        : false,
  });
  const entries = list.data ?? [];

  // Back to the first page whenever what is listed changes.
  const andFirstPage =
    <T,>(setter: (value: T) => void) =>
    (value: T) => {
      setter(value);
      setPage(1);
    };

  const chooseView = (next: LibraryView) => {
    setView(next);
    writeLibraryView(next);
  };

  const toggleHidden = async (entry: MediaAsset) => {
    try {
      const changed = await call(entry.hiddenAt ? restoreMedia : hideMedia, {
        params: { mediaId: entry.id },
      });
      toast.success(changed.hiddenAt ? 'Đã ẩn khỏi thư viện.' : 'Đã khôi phục vào thư viện.');
      await invalidateMedia(client);
      return true;
    } catch (error) {
      toast.error(errorMessage(error, 'Thao tác thất bại.'));
      return false;
    }
  };

  const rowMenu = (entry: MediaAsset) =>
    canEdit ? (
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Thao tác khác: ${displayName(entry)}`}
            onClick={(event) => event.stopPropagation()}
          >
            <MoreHorizontal aria-hidden />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end" onClick={(event) => event.stopPropagation()}>
          <DropdownMenuItem onSelect={() => void toggleHidden(entry)}>
            {entry.hiddenAt ? 'Khôi phục' : 'Ẩn khỏi thư viện'}
          </DropdownMenuItem>
          <DropdownMenuItem variant="destructive" onSelect={() => setDeleting(entry)}>
            Xoá
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
    ) : null;

  const columns: DataTableColumn<MediaAsset>[] = [
    {
      id: 'file',
      header: 'Tệp',
      cell: (entry) => (
        <span className="flex min-w-0 items-center gap-3">
          <EntryTile entry={entry} className="w-16" />
          <span className="truncate font-medium">{displayName(entry)}</span>
        </span>
      ),
    },
    { id: 'type', header: 'Loại', cell: (e) => TYPE_LABELS[e.type] },
    { id: 'origin', header: 'Nguồn', cell: (e) => ORIGIN_LABELS[e.origin] },
    { id: 'duration', header: 'Thời lượng', cell: (e) => durationLabel(e.durationSec) },
    { id: 'size', header: 'Dung lượng', cell: (e) => sizeLabel(e.sizeBytes) },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (e) => <StatusBadge status={e.status} progressPct={e.progressPct} withProgress />,
    },
    tab === 'hidden'
      ? {
          id: 'hiddenAt',
          header: 'Ẩn lúc',
          cell: (e) => (e.hiddenAt ? formatDate(e.hiddenAt) : '—'),
        }
      : { id: 'createdAt', header: 'Ngày thêm', cell: (e) => formatDate(e.createdAt) },
    ...(canEdit
      ? [{ id: 'actions', header: <span className="sr-only">Thao tác</span>, cell: rowMenu }]
      : []),
  ];

  const count = summary.data?.count ?? 0;
  const byType = Object.entries(summary.data?.byType ?? {});
  const empty =
    tab === 'hidden' ? (
      <EmptyPanel title="Không có mục nào bị ẩn" />
    ) : (
      <EmptyPanel
        title="Chưa có media"
        description={
          capabilities.videoProvider !== 'local'
            ? 'Video đã có trên Bunny sẽ xuất hiện sau khi đồng bộ.'
            : 'Bấm "Tải lên" để thêm video, PDF hoặc hình ảnh.'
        }
      />
    );

  return (
    <PageContainer>
      <PageHeader
        title="Thư viện media"
        description="Video, PDF và hình ảnh của tổ chức, tải lên từ ứng dụng hoặc thêm trên Bunny."
        badges={
          summary.data && (
            <>
              <Badge variant="secondary">{numberFormat.format(count)} tệp</Badge>
              <Badge variant="secondary">{formatBytes(summary.data.totalBytes)}</Badge>
              {byType.length > 1 &&
                byType.map(([key, slot]) => (
                  <Badge key={key} variant="outline">
                    {slot.count}{' '}
                    {(TYPE_LABELS[key as keyof typeof TYPE_LABELS] ?? key).toLowerCase()} ·{' '}
                    {formatBytes(slot.totalBytes)}
                  </Badge>
                ))}
            </>
          )
        }
        actions={
          canEdit && (
            <Button onClick={() => setUploadOpen(true)}>
              <Upload aria-hidden />
              Tải lên
            </Button>
          )
        }
      />
      <KitTabs
        tabs={[
          { value: 'library', label: 'Thư viện' },
          { value: 'hidden', label: 'Đã ẩn' },
        ]}
        value={tab}
        onValueChange={(value) => andFirstPage(setTab)(value as Tab)}
      >
        <TabsContent value={tab} className="flex flex-col gap-4">
          <div className="flex flex-wrap items-center gap-2">
            <SearchBox
              value={search}
              onValueChange={andFirstPage(setSearch)}
              placeholder="Tìm media"
              className="w-64"
            />
            <Select value={type} onValueChange={andFirstPage(setType)}>
              <SelectTrigger aria-label="Lọc theo loại" className="w-36">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value={ALL}>Mọi loại</SelectItem>
                <SelectItem value="video">Video</SelectItem>
                <SelectItem value="pdf">PDF</SelectItem>
                <SelectItem value="image">Hình ảnh</SelectItem>
              </SelectContent>
            </Select>
            <Select value={origin} onValueChange={andFirstPage(setOrigin)}>
              <SelectTrigger aria-label="Lọc theo nguồn" className="w-36">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value={ALL}>Mọi nguồn</SelectItem>
                <SelectItem value="app_upload">{ORIGIN_LABELS.app_upload}</SelectItem>
                <SelectItem value="provider_sync">{ORIGIN_LABELS.provider_sync}</SelectItem>
              </SelectContent>
            </Select>
            <div className="ml-auto flex gap-1" role="group" aria-label="Kiểu hiển thị">
              <Button
                variant={view === 'list' ? 'secondary' : 'ghost'}
                size="sm"
                aria-pressed={view === 'list'}
                onClick={() => chooseView('list')}
              >
                <List aria-hidden />
                Danh sách
              </Button>
              <Button
                variant={view === 'gallery' ? 'secondary' : 'ghost'}
                size="sm"
                aria-pressed={view === 'gallery'}
                onClick={() => chooseView('gallery')}
              >
                <LayoutGrid aria-hidden />
                Lưới
              </Button>
            </div>
          </div>
          {view === 'list' ? (
            <DataTable
              columns={columns}
              rows={list.isError ? undefined : entries}
              rowKey={(e) => e.id}
              loading={list.isPending}
              error={
                list.isError
                  ? errorMessage(list.error, 'Không tải được thư viện media.')
                  : undefined
              }
              onRetry={() => void list.refetch()}
              empty={empty}
              onRowClick={(e) => setOpenId(e.id)}
              rowLabel={(e) => displayName(e)}
              caption="Thư viện media"
            />
          ) : list.isError ? (
            <ErrorPanel
              message={errorMessage(list.error, 'Không tải được thư viện media.')}
              onRetry={() => void list.refetch()}
            />
          ) : list.isPending ? (
            <div className="grid grid-cols-2 gap-4 md:grid-cols-3 xl:grid-cols-4">
              {Array.from({ length: 8 }, (_, n) => (
                <Skeleton key={n} className="aspect-video w-full" />
              ))}
            </div>
          ) : entries.length === 0 ? (
            empty
          ) : (
            <ul
              className="grid grid-cols-2 gap-4 md:grid-cols-3 xl:grid-cols-4"
              aria-label="Thư viện media"
            >
              {entries.map((entry) => (
                <li key={entry.id}>
                  <button
                    type="button"
                    onClick={() => setOpenId(entry.id)}
                    className="relative flex w-full flex-col gap-2 rounded-lg border p-2 text-left hover:bg-muted/50 focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none"
                  >
                    <EntryTile entry={entry} className="w-full" />
                    {entry.status !== 'ready' && (
                      <StatusBadge
                        status={entry.status}
                        progressPct={entry.progressPct}
                        withProgress
                        className="absolute top-3 right-3"
                      />
                    )}
                    <span className="truncate font-medium">{displayName(entry)}</span>
                    <span className="text-sm text-muted-foreground">
                      {[
                        TYPE_LABELS[entry.type],
                        entry.durationSec ? durationLabel(entry.durationSec) : null,
                        sizeLabel(entry.sizeBytes),
                      ]
                        .filter(Boolean)
                        .join(' · ')}
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          )}
          {pagesFor(count) > 1 && (
            <Pagination
              page={page}
              total={count}
              pageSize={PAGE_SIZE}
              itemWord="tệp"
              onPageChange={setPage}
            />
          )}
        </TabsContent>
      </KitTabs>
      <MediaDetailSheet
        mediaId={openId}
        canEdit={canEdit}
        onClose={() => setOpenId(null)}
        onDelete={(entry) => {
          setOpenId(null);
          setDeleting(entry);
        }}
        onToggleHidden={toggleHidden}
      />
      <DeleteMediaDialog entry={deleting} onClose={() => setDeleting(null)} />
      {canEdit && <UploadDialog open={uploadOpen} onOpenChange={setUploadOpen} />}
    </PageContainer>
  );
}

function EntryTile({ entry, className }: { entry: MediaAsset; className?: string }) {
  if (entry.thumbnailUrl) {
    return <Thumbnail src={resolveServiceUrl(entry.thumbnailUrl)} className={className} />;
  }
  const Icon = TYPE_ICON[entry.type];
  return (
    <span
      className={`flex aspect-video shrink-0 items-center justify-center rounded-md bg-muted ${className ?? ''}`}
    >
      <Icon className="size-5 text-muted-foreground" aria-hidden />
    </span>
  );
}
