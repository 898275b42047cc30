import { useRef, useState, type DragEvent } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { CheckCircle2, UploadCloud, X } from 'lucide-react';
import { errorMessage } from '../../core/api';
import { ProgressBar } from '../../core/kit';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  cn,
} from '../../core/ui';
import { fetchCapabilities, invalidateMedia, uploadToLibrary } from './api';
import {
  ACCEPTED_MIME_TYPES,
  fileRefusal,
  formatBytes,
  refusalMessage,
  type FileKind,
} from './fileRule';
import { isUploadAbort } from './uploads';

type RowState = 'uploading' | 'done' | 'error' | 'cancelled';

interface UploadRow {
  key: number;
  name: string;
  size: number;
  state: RowState;
  sent: number;
  percent: number;
  message: string | null;
}

export interface UploadDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Only this kind is taken; others are refused with "phải là …". */
  expectedKind?: FileKind;
  /** Purpose of multipart uploads; `lecture` for the library. */
  purpose?: 'lecture' | 'question' | 'course-cover';
  /** One file at a time (pickers) instead of batches. */
  single?: boolean;
  title?: string;
  description?: string;
  /** Called with each new entry's id once its upload succeeded. */
  onUploaded?: (mediaId: string, file: File) => void;
}

const ACCEPT_BY_KIND: Record<FileKind, string> = {
  video: 'video/mp4,video/webm,video/quicktime',
  pdf: 'application/pdf',
  image: 'image/jpeg,image/png,image/gif,image/webp',
};

let nextKey = 1;

/** Uploads files to the library with a row per file: bytes, percent, cancel, outcome. */
export function UploadDialog({
  open,
  onOpenChange,
  expectedKind,
  purpose = 'lecture',
  single = false,
  title = 'Tải lên thư viện',
  description = 'Video, PDF hoặc hình ảnh. Tệp sau khi tải lên có thể gắn vào bất kỳ bài giảng nào.',
  onUploaded,
}: UploadDialogProps) {
  const client = useQueryClient();
  const [rows, setRows] = useState<UploadRow[]>([]);
  const [dragOver, setDragOver] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const controllers = useRef(new Map<number, AbortController>());
  const busy = rows.some((row) => row.state === 'uploading');

  const patch = (key: number, change: Partial<UploadRow>) =>
    setRows((current) => current.map((row) => (row.key === key ? { ...row, ...change } : row)));

  const takeFiles = async (list: FileList | File[]) => {
    const files = Array.from(list).slice(0, single ? 1 : undefined);
    if (files.length === 0) return;
    const accepted: { key: number; file: File }[] = [];
    const added = files.map((file) => {
      const key = nextKey++;
      const reason = fileRefusal(file, expectedKind);
      if (!reason) accepted.push({ key, file });
      return {
        key,
        name: file.name,
        size: file.size,
        state: reason ? 'error' : 'uploading',
        sent: 0,
        percent: 0,
        message: reason ? refusalMessage(reason) : null,
      } satisfies UploadRow;
    });
    setRows((current) => [...current, ...added]);
    if (accepted.length === 0) return;
    const capabilities = await fetchCapabilities(client);
    // One file after another within a batch; another batch runs its own sequence.
    for (const { key, file } of accepted) {
      const controller = new AbortController();
      controllers.current.set(key, controller);
      try {
        const id = await uploadToLibrary(
          file,
          capabilities,
          purpose,
          ({ sent, percent }) => patch(key, { sent, percent }),
          controller.signal,
        );
        patch(key, { state: 'done', percent: 100, sent: file.size });
        void invalidateMedia(client);
        onUploaded?.(id, file);
      } catch (error) {
        if (isUploadAbort(error) || controller.signal.aborted) {
          patch(key, { state: 'cancelled', message: 'Đã huỷ tải lên' });
        } else {
          patch(key, { state: 'error', message: errorMessage(error, 'Tải tệp lên thất bại.') });
        }
      } finally {
        controllers.current.delete(key);
      }
    }
  };

  const close = (next: boolean) => {
    if (next) {
      onOpenChange(true);
      return;
    }
    if (busy) return;
    setRows([]);
    onOpenChange(false);
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragOver(false);
    void takeFiles(event.dataTransfer.files);
  };

  return (
    <Dialog open={open} onOpenChange={close}>
      <DialogContent
        showCloseButton={!busy}
        onEscapeKeyDown={(event) => busy && event.preventDefault()}
        onInteractOutside={(event) => busy && event.preventDefault()}
      >
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        <button
          type="button"
          onClick={() => inputRef.current?.click()}
          onDragOver={(event) => {
            event.preventDefault();
            setDragOver(true);
          }}
          onDragLeave={() => setDragOver(false)}
          onDrop={onDrop}
          className={cn(
            'flex flex-col items-center gap-2 rounded-lg border-2 border-dashed px-4 py-8 text-center',
            'hover:bg-muted/50 focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none',
            dragOver && 'border-primary bg-primary/5',
          )}
        >
          <UploadCloud className="size-8 text-muted-foreground" aria-hidden />
          <span className="font-medium">Kéo thả tệp vào đây hoặc bấm để chọn</span>
          <span className="text-sm text-muted-foreground">
            Video MP4, WebM, MOV · PDF · Ảnh JPG, PNG, GIF, WebP · tối đa 500 MB mỗi tệp
          </span>
        </button>
        <input
          ref={inputRef}
          type="file"
          className="sr-only"
          tabIndex={-1}
          aria-label="Chọn tệp tải lên"
          multiple={!single}
          accept={expectedKind ? ACCEPT_BY_KIND[expectedKind] : ACCEPTED_MIME_TYPES}
          onChange={(event) => {
            const files = event.target.files;
            if (files) void takeFiles(Array.from(files));
            event.target.value = '';
          }}
        />
        {rows.length > 0 && (
          <ul className="flex max-h-72 flex-col gap-3 overflow-y-auto" aria-label="Tệp đang tải">
            {rows.map((row) => (
              <li key={row.key} className="flex flex-col gap-1 rounded-md border p-3 text-sm">
                <div className="flex items-center gap-2">
                  <span className="min-w-0 flex-1 truncate font-medium">{row.name}</span>
                  {row.state === 'uploading' && (
                    <>
                      <span className="tabular-nums text-muted-foreground">{row.percent}%</span>
                      <Button
                        type="button"
                        size="icon"
                        variant="ghost"
                        aria-label={`Huỷ tải lên ${row.name}`}
                        onClick={() => controllers.current.get(row.key)?.abort()}
                      >
                        <X aria-hidden />
                      </Button>
                    </>
                  )}
                  {row.state === 'done' && (
                    <CheckCircle2 className="size-4 text-success" aria-label="Đã tải lên" />
                  )}
                </div>
                {row.state === 'uploading' && (
                  <>
                    <ProgressBar value={row.percent} label="Tiến độ tải lên" />
                    <span className="tabular-nums text-muted-foreground">
                      {formatBytes(row.sent)} / {formatBytes(row.size)}
                    </span>
                  </>
                )}
                {(row.state === 'error' || row.state === 'cancelled') && row.message && (
                  <span
                    className={row.state === 'error' ? 'text-destructive' : 'text-muted-foreground'}
                  >
                    {row.message}
                  </span>
                )}
              </li>
            ))}
          </ul>
        )}
        <DialogFooter>
          <Button type="button" variant="outline" disabled={busy} onClick={() => close(false)}>
            Đóng
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
