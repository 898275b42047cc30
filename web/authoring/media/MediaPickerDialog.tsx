import { useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { FileText, Film, Image as ImageIcon, Upload } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { mediaById, mediaList, type MediaAsset } from '../../core/contract/media';
import { EmptyPanel, ErrorPanel, SearchBox, Thumbnail, useDebouncedValue } from '../../core/kit';
import { queryKeys } from '../../core/query';
import { resolveServiceUrl } from '../../core/shell/media';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Skeleton,
} from '../../core/ui';
import { KIND_LABELS, sizeLabel, type FileKind } from './fileRule';
import { UploadDialog } from './UploadDialog';
import { displayName } from './vocabulary';

export interface MediaPickerDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Only entries of this kind are offered; absent: videos, PDFs and images. */
  kind?: FileKind;
  title?: string;
  /** The chosen entry; the dialog closes itself afterwards. */
  onPick: (entry: MediaAsset) => void;
}

const KIND_ICON = { video: Film, pdf: FileText, image: ImageIcon, avatar: ImageIcon } as const;

/** Chooses a ready library entry, or uploads a new file and chooses it. */
export function MediaPickerDialog({
  open,
  onOpenChange,
  kind,
  title = 'Chọn từ thư viện media',
  onPick,
}: MediaPickerDialogProps) {
  const client = useQueryClient();
  const [search, setSearch] = useState('');
  const [uploading, setUploading] = useState(false);
  const term = useDebouncedValue(search.trim(), 300);
  const list = useQuery({
    queryKey: queryKeys.media.picker(kind ?? 'all', term),
    queryFn: ({ signal }) =>
      call(mediaList, {
        query: { type: kind, search: term || undefined, page: 1, limit: 50 },
        signal,
      }),
    enabled: open,
    // Read afresh at each opening: a copy kept from an earlier one (or restored from the saved
    // cache after a reload) would miss a file uploaded since.
    staleTime: 0,
  });
  const ready = (list.data ?? []).filter((entry) => entry.status === 'ready');

  const pick = (entry: MediaAsset) => {
    onPick(entry);
    onOpenChange(false);
  };

  const afterUpload = async (id: string) => {
    setUploading(false);
    try {
      const entry = await client.fetchQuery({
        queryKey: queryKeys.media.status(id),
        queryFn: ({ signal }) => call(mediaById, { params: { mediaId: id }, signal }),
      });
      pick(entry);
    } catch (error) {
      console.warn('new media entry could not be read', errorMessage(error, ''));
    }
  };

  return (
    <>
      <Dialog open={open && !uploading} onOpenChange={onOpenChange}>
        <DialogContent className="sm:max-w-2xl">
          <DialogHeader>
            <DialogTitle>{title}</DialogTitle>
            <DialogDescription>
              {kind
                ? `${KIND_LABELS[kind]} đã sẵn sàng trong thư viện.`
                : 'Tệp đã sẵn sàng trong thư viện.'}
            </DialogDescription>
          </DialogHeader>
          <SearchBox value={search} onValueChange={setSearch} placeholder="Tìm media" />
          <div className="max-h-96 overflow-y-auto">
            {list.isPending ? (
              <div className="flex flex-col gap-2">
                {[0, 1, 2].map((n) => (
                  <Skeleton key={n} className="h-14 w-full" />
                ))}
              </div>
            ) : list.isError ? (
              <ErrorPanel
                message={errorMessage(list.error, 'Không tải được thư viện media.')}
                onRetry={() => void list.refetch()}
              />
            ) : ready.length === 0 ? (
              <EmptyPanel title="Chưa có media" description="Tải tệp mới lên để dùng ngay." />
            ) : (
              <ul className="flex flex-col gap-1">
                {ready.map((entry) => {
                  const Icon = KIND_ICON[entry.type];
                  return (
                    <li key={entry.id}>
                      <button
                        type="button"
                        onClick={() => pick(entry)}
                        className="flex w-full items-center gap-3 rounded-md p-2 text-left hover:bg-muted focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none"
                      >
                        {entry.thumbnailUrl ? (
                          <Thumbnail
                            src={resolveServiceUrl(entry.thumbnailUrl)}
                            className="w-16 shrink-0"
                          />
                        ) : (
                          <span className="flex aspect-video w-16 shrink-0 items-center justify-center rounded-md bg-muted">
                            <Icon className="size-5 text-muted-foreground" aria-hidden />
                          </span>
                        )}
                        <span className="min-w-0 flex-1 truncate">{displayName(entry)}</span>
                        <span className="text-sm text-muted-foreground">
                          {sizeLabel(entry.sizeBytes)}
                        </span>
                      </button>
                    </li>
                  );
                })}
              </ul>
            )}
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => setUploading(true)}>
              <Upload aria-hidden />
              Tải lên tệp mới
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <UploadDialog
        open={open && uploading}
        onOpenChange={(next) => {
          if (!next) setUploading(false);
        }}
        expectedKind={kind}
        purpose="question"
        single
        title="Tải lên tệp mới"
        description={
          kind
            ? `Tệp ${KIND_LABELS[kind]} · tối đa 500 MB.`
            : 'Video, PDF hoặc hình ảnh · tối đa 500 MB.'
        }
        onUploaded={(id) => void afterUpload(id)}
      />
    </>
  );
}
