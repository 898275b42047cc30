import { useRef, useState, type FocusEvent } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import { mediaById, renameMedia, retryMedia, type MediaAsset } from '../../core/contract/media';
import { ErrorPanel } from '../../core/kit';
import { queryKeys } from '../../core/query';
import {
  Button,
  Input,
  Sheet,
  SheetContent,
  SheetDescription,
  SheetHeader,
  SheetTitle,
  Skeleton,
  toast,
} from '../../core/ui';
import { invalidateMedia, useMediaCapabilities } from './api';
import { sizeLabel } from './fileRule';
import { canSaveName, durationLabel, renameSelection } from './libraryState';
import { MediaPreview } from './MediaPreview';
import { ORIGIN_LABELS, STEP_LABELS, StatusBadge, TYPE_LABELS, displayName } from './vocabulary';

export interface MediaDetailSheetProps {
  mediaId: string | null;
  canEdit: boolean;
  onClose: () => void;
  onDelete: (entry: MediaAsset) => void;
  /** Hides or restores; resolves true on success. */
  onToggleHidden: (entry: MediaAsset) => Promise<boolean>;
}

export function MediaDetailSheet({
  mediaId,
  canEdit,
  onClose,
  onDelete,
  onToggleHidden,
}: MediaDetailSheetProps) {
  const entry = useQuery({
    queryKey: queryKeys.media.status(mediaId ?? ''),
    queryFn: ({ signal }) => call(mediaById, { params: { mediaId: mediaId ?? '' }, signal }),
    enabled: mediaId !== null,
    refetchInterval: (query) =>
      query.state.data?.status === 'processing' || query.state.data?.status === 'uploading'
        ? 4000
        : false,
  });
  const data = entry.data;
  return (
    <Sheet open={mediaId !== null} onOpenChange={(open) => !open && onClose()}>
      <SheetContent className="flex w-full flex-col gap-4 overflow-y-auto sm:max-w-xl">
        {!data ? (
          <>
            <SheetHeader>
              <SheetTitle>Chi tiết media</SheetTitle>
              <SheetDescription className="sr-only">Thông tin tệp trong thư viện</SheetDescription>
            </SheetHeader>
            {entry.isError ? (
              <ErrorPanel
                message={errorMessage(entry.error, 'Không mở được tệp.')}
                onRetry={() => void entry.refetch()}
              />
            ) : (
              <Skeleton className="h-48 w-full" />
            )}
          </>
        ) : (
          <DetailBody
            key={data.id}
            entry={data}
            canEdit={canEdit}
            onDelete={onDelete}
            onToggleHidden={async (e) => {
              if (await onToggleHidden(e)) onClose();
            }}
          />
        )}
      </SheetContent>
    </Sheet>
  );
}

function DetailBody({
  entry,
  canEdit,
  onDelete,
  onToggleHidden,
}: {
  entry: MediaAsset;
  canEdit: boolean;
  onDelete: (entry: MediaAsset) => void;
  onToggleHidden: (entry: MediaAsset) => Promise<void>;
}) {
  const client = useQueryClient();
  const capabilities = useMediaCapabilities();
  const name = displayName(entry);
  const retry = async () => {
    try {
      await call(retryMedia, { params: { mediaId: entry.id } });
      toast.success('Đã gửi xử lý lại.');
      await invalidateMedia(client);
    } catch (error) {
      toast.error(errorMessage(error, 'Thao tác thất bại.'));
    }
  };
  return (
    <>
      <SheetHeader>
        <SheetTitle className="break-all">{name}</SheetTitle>
        <SheetDescription asChild>
          <div className="flex flex-col items-start gap-2">
            <StatusBadge status={entry.status} progressPct={entry.progressPct} withProgress />
            {entry.providerMeta?.missingUpstream && (
              <span>Không còn tìm thấy tệp này trên Bunny — có thể đã bị xoá ở đó.</span>
            )}
          </div>
        </SheetDescription>
      </SheetHeader>
      <div className="flex flex-col gap-4 px-4">
        {entry.status === 'ready' && <MediaPreview entry={entry} />}
        {entry.status === 'failed' && entry.processingError && (
          <p className="text-sm text-destructive">{entry.processingError}</p>
        )}
        <dl className="grid grid-cols-[8rem_1fr] gap-x-4 gap-y-3 text-sm">
          <dt className="text-muted-foreground">Tên hiển thị</dt>
          <dd>
            <RenameField entry={entry} name={name} canEdit={canEdit} />
          </dd>
          <dt className="text-muted-foreground">Loại</dt>
          <dd>{TYPE_LABELS[entry.type]}</dd>
          <dt className="text-muted-foreground">Nguồn</dt>
          <dd>
            {entry.origin === 'provider_sync'
              ? 'Bunny'
              : `${ORIGIN_LABELS[entry.origin]} · ${
                  entry.provider !== 'local' ? 'lưu trên Bunny' : 'máy chủ nội bộ (thử nghiệm)'
                }`}
          </dd>
          <dt className="text-muted-foreground">Thời lượng</dt>
          <dd>{durationLabel(entry.durationSec)}</dd>
          <dt className="text-muted-foreground">Dung lượng</dt>
          <dd>{sizeLabel(entry.sizeBytes)}</dd>
          {entry.processingSteps.length > 0 && (
            <>
              <dt className="text-muted-foreground">Xử lý</dt>
              <dd>{entry.processingSteps.map((s) => STEP_LABELS[s.step]).join(' → ')}</dd>
            </>
          )}
          {entry.providerAssetId && (
            <>
              <dt className="text-muted-foreground">Mã trên Bunny</dt>
              <dd>
                <code>{entry.providerAssetId}</code>
              </dd>
            </>
          )}
        </dl>
        {canEdit && (
          <div className="flex flex-wrap gap-2">
            {entry.status === 'failed' && entry.provider === 'local' && capabilities.localVod && (
              <Button variant="outline" onClick={() => void retry()}>
                Xử lý lại
              </Button>
            )}
            <Button variant="outline" onClick={() => void onToggleHidden(entry)}>
              {entry.hiddenAt ? 'Khôi phục' : 'Ẩn khỏi thư viện'}
            </Button>
            <Button variant="destructive" onClick={() => onDelete(entry)}>
              Xoá vĩnh viễn
            </Button>
          </div>
        )}
      </div>
    </>
  );
}

/**
 * The display name with "Sửa". While editing, the input and its "Lưu" button are one field:
 * focus moving between them keeps the edit; Escape or focus leaving both cancels.
 */
function RenameField({
  entry,
  name,
  canEdit,
}: {
  entry: MediaAsset;
  name: string;
  canEdit: boolean;
}) {
  const client = useQueryClient();
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(name);
  const [saving, setSaving] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const allowed = canSaveName(draft, name) && !saving;

  const start = () => {
    setDraft(name);
    setEditing(true);
    requestAnimationFrame(() => {
      const input = inputRef.current;
      if (!input) return;
      input.focus();
      input.setSelectionRange(...renameSelection(name));
    });
  };

  const save = async () => {
    if (!allowed) return;
    setSaving(true);
    try {
      const renamed = await call(renameMedia, {
        params: { mediaId: entry.id },
        body: { title: draft.trim() },
      });
      client.setQueryData(queryKeys.media.status(entry.id), renamed);
      toast.success('Đã đổi tên.');
      setEditing(false);
      await invalidateMedia(client);
    } catch (error) {
      toast.error(errorMessage(error, 'Không đổi được tên.'));
    } finally {
      setSaving(false);
    }
  };

  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    if (saving) return;
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setEditing(false);
  };

  if (!editing) {
    return (
      <span className="flex items-center gap-2">
        <span className="min-w-0 break-all">{name}</span>
        {canEdit && (
          <Button variant="ghost" size="sm" onClick={start} aria-label={`Sửa tên ${name}`}>
            Sửa
          </Button>
        )}
      </span>
    );
  }
  return (
    <div className="flex items-center gap-2" onBlur={onBlur}>
      <Input
        ref={inputRef}
        value={draft}
        aria-label="Tên hiển thị"
        onChange={(event) => setDraft(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            void save();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            event.stopPropagation();
            setEditing(false);
          }
        }}
      />
      <Button
        size="sm"
        disabled={!allowed}
        // A press on the button must not blur the input first and end the edit.
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => void save()}
      >
        Lưu
      </Button>
    </div>
  );
}
