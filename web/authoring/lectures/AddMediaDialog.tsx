import { useEffect, useRef, useState, type DragEvent } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { Upload } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { addLectureItem } from '../../core/contract/courses';
import { mediaById, retryMedia, type MediaAsset } from '../../core/contract/media';
import { ProgressBar } from '../../core/kit';
import {
  Alert,
  AlertDescription,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../core/ui';
import { fetchCapabilities, useMediaCapabilities } from '../media/api';
import { fileRefusal, refusalMessage } from '../media/fileRule';
import { multipartUpload, videoUpload } from '../media/uploads';
import { invalidateAfterItemChange } from './api';
import { LibraryPicker } from './LibraryPicker';
import { processingLine, type QueueInfo } from './rules';

export type MediaItemKind = 'video' | 'document';

export interface AddMediaDialogProps {
  lectureId: string;
  /** The kind being added; null keeps the dialog closed. */
  kind: MediaItemKind | null;
  onClose: () => void;
  /** A file chosen before the dialog opened; it starts uploading once, on opening. */
  initialFile?: File | null;
  /** The lecture page also refreshes every lecture list. */
  allLectures?: boolean;
}

type Phase =
  | { name: 'idle' }
  | { name: 'uploading'; fileName: string; percent: number }
  | {
      name: 'watching';
      mediaId: string;
      fileName: string;
      queue: QueueInfo;
      entry: MediaAsset | null;
    }
  | { name: 'error'; message: string; mediaId?: string; fileName?: string };

const IDLE: Phase = { name: 'idle' };
const WATCH_EVERY_MS = 2000;

const NOUN = { video: 'video', document: 'PDF' } as const;
const TITLE_NOUN = { video: 'video', document: 'slide PDF' } as const;
const ACCEPT = { video: 'video/*', document: 'application/pdf' } as const;
const FORMATS = { video: 'MP4, WebM, MOV', document: 'PDF' } as const;

/** Adds a video or PDF to a lecture: from the library, or by uploading a new file. */
export function AddMediaDialog({
  lectureId,
  kind,
  onClose,
  initialFile,
  allLectures = false,
}: AddMediaDialogProps) {
  return (
    <Dialog open={kind !== null} onOpenChange={(open) => !open && onClose()}>
      {kind && (
        <AddMediaContent
          // A fresh state for every opening.
          key={`${kind}-${lectureId}`}
          lectureId={lectureId}
          kind={kind}
          onClose={onClose}
          initialFile={initialFile ?? null}
          allLectures={allLectures}
        />
      )}
    </Dialog>
  );
}

function AddMediaContent({
  lectureId,
  kind,
  onClose,
  initialFile,
  allLectures,
}: {
  lectureId: string;
  kind: MediaItemKind;
  onClose: () => void;
  initialFile: File | null;
  allLectures: boolean;
}) {
  const client = useQueryClient();
  const capabilities = useMediaCapabilities();
  const [phase, setPhase] = useState<Phase>(IDLE);
  const [retrying, setRetrying] = useState(false);
  const [attaching, setAttaching] = useState(false);
  const [dragging, setDragging] = useState(false);
  const dragDepth = useRef(0);
  const fileInput = useRef<HTMLInputElement>(null);
  const startedWith = useRef<File | null>(null);
  const alive = useRef(true);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const refresh = () => invalidateAfterItemChange(client, lectureId, { allLectures });

  const attach = (mediaId: string) =>
    call(addLectureItem, { params: { lectureId }, body: { itemType: kind, mediaId } });

  const upload = async (file: File) => {
    const refusal = fileRefusal(file, kind === 'video' ? 'video' : 'pdf');
    if (refusal) {
      setPhase({ name: 'error', message: refusalMessage(refusal) });
      return;
    }
    setPhase({ name: 'uploading', fileName: file.name, percent: 0 });
    const onProgress = ({ percent }: { percent: number }) => {
      if (alive.current) setPhase({ name: 'uploading', fileName: file.name, percent });
    };
    let uploaded: { id: string } & QueueInfo;
    try {
      uploaded =
        kind === 'video'
          ? await videoUpload(file, await fetchCapabilities(client), onProgress)
          : await multipartUpload(file, 'lecture', onProgress);
    } catch (error) {
      if (alive.current) {
        setPhase({ name: 'error', message: errorMessage(error, 'Tải tệp lên thất bại.') });
      }
      return;
    }
    try {
      await attach(uploaded.id);
    } catch (error) {
      if (alive.current) {
        setPhase({
          name: 'error',
          message: errorMessage(error, 'Không gắn được tệp vào bài giảng.'),
          mediaId: uploaded.id,
          fileName: file.name,
        });
      }
      return;
    }
    void refresh();
    if (!alive.current) return;
    if (kind === 'document') {
      onClose();
      return;
    }
    setPhase({
      name: 'watching',
      mediaId: uploaded.id,
      fileName: file.name,
      queue: { queuePosition: uploaded.queuePosition, estimatedSeconds: uploaded.estimatedSeconds },
      entry: null,
    });
  };

  // A file chosen before opening starts at once, and only once.
  useEffect(() => {
    if (!initialFile || startedWith.current === initialFile) return;
    startedWith.current = initialFile;
    queueMicrotask(() => void upload(initialFile));
    // Only the file matters: the upload reads the rest when it runs.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [initialFile]);

  // The processing watch: one read now, then one every 2 s until the entry is final. Failed
  // reads are ignored; a read that returns after the watch stopped is dropped.
  const watchedId = phase.name === 'watching' ? phase.mediaId : null;
  useEffect(() => {
    if (!watchedId) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const read = async () => {
      try {
        const entry = await call(mediaById, { params: { mediaId: watchedId } });
        if (stopped) return;
        if (entry.status === 'ready') {
          stopped = true;
          void refresh();
          onClose();
          return;
        }
        if (entry.status === 'failed') {
          stopped = true;
          setPhase((current) => ({
            name: 'error',
            message: entry.processingError
              ? `Xử lý video thất bại: ${entry.processingError}`
              : 'Xử lý video thất bại. Vui lòng thử lại với tệp khác.',
            mediaId: watchedId,
            fileName: current.name === 'watching' ? current.fileName : undefined,
          }));
          return;
        }
        setPhase((current) =>
          current.name === 'watching' && current.mediaId === watchedId
            ? { ...current, entry }
            : current,
        );
      } catch {
        // A single failed read changes nothing; the next one may succeed.
      }
      if (!stopped) timer = setTimeout(() => void read(), WATCH_EVERY_MS);
    };
    void read();
    return () => {
      stopped = true;
      if (timer !== null) clearTimeout(timer);
    };
    // The watch restarts only when another entry is watched.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [watchedId]);

  const retry = async (mediaId: string, fileName: string | undefined) => {
    setRetrying(true);
    try {
      const answer = await call(retryMedia, { params: { mediaId } });
      if (!alive.current) return;
      setPhase({
        name: 'watching',
        mediaId: answer.id,
        fileName: fileName ?? '',
        queue: { queuePosition: answer.queuePosition, estimatedSeconds: answer.estimatedSeconds },
        entry: null,
      });
    } catch (error) {
      if (!alive.current) return;
      setPhase({
        name: 'error',
        message: errorMessage(error, 'Không gửi được yêu cầu xử lý lại.'),
        mediaId,
        fileName,
      });
    } finally {
      if (alive.current) setRetrying(false);
    }
  };

  const pick = async (entry: MediaAsset) => {
    setAttaching(true);
    try {
      await attach(entry.id);
      void refresh();
      onClose();
    } catch (error) {
      setPhase({
        name: 'error',
        message: errorMessage(error, 'Không gắn được tệp vào bài giảng.'),
      });
    } finally {
      if (alive.current) setAttaching(false);
    }
  };

  const chooseFile = () => fileInput.current?.click();

  const carriesFiles = (event: DragEvent) => Array.from(event.dataTransfer.types).includes('Files');

  const onDragEnter = (event: DragEvent) => {
    if (phase.name !== 'idle' || !carriesFiles(event)) return;
    event.preventDefault();
    dragDepth.current += 1;
    setDragging(true);
  };
  const onDragLeave = (event: DragEvent) => {
    if (!dragging) return;
    event.preventDefault();
    dragDepth.current = Math.max(0, dragDepth.current - 1);
    if (dragDepth.current === 0) setDragging(false);
  };
  const onDragOver = (event: DragEvent) => {
    if (phase.name === 'idle' && carriesFiles(event)) event.preventDefault();
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    dragDepth.current = 0;
    setDragging(false);
    const file = event.dataTransfer.files[0];
    if (phase.name === 'idle' && file) void upload(file);
  };

  const uploading = phase.name === 'uploading';
  const busy = uploading || phase.name === 'watching' || retrying;
  const noun = NOUN[kind];

  return (
    <DialogContent
      className="sm:max-w-2xl"
      showCloseButton={!uploading}
      // Nothing closes the dialog while a file is on its way.
      onEscapeKeyDown={(event) => uploading && event.preventDefault()}
      onInteractOutside={(event) => uploading && event.preventDefault()}
      onDragEnter={onDragEnter}
      onDragLeave={onDragLeave}
      onDragOver={onDragOver}
      onDrop={onDrop}
    >
      <DialogHeader>
        <DialogTitle>Thêm {TITLE_NOUN[kind]}</DialogTitle>
        <DialogDescription>
          Chọn từ thư viện, hoặc tải {noun} mới lên (bấm &quot;Tải lên&quot; hoặc kéo thả tệp vào
          đây).
        </DialogDescription>
      </DialogHeader>
      <input
        ref={fileInput}
        type="file"
        accept={ACCEPT[kind]}
        className="hidden"
        aria-hidden
        tabIndex={-1}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          if (file) void upload(file);
        }}
      />
      <div className="relative min-h-40">
        {phase.name === 'idle' && (
          <LibraryPicker
            type={kind === 'video' ? 'video' : 'pdf'}
            disabled={attaching}
            onPick={(entry) => void pick(entry)}
            action={
              <Button type="button" variant="outline" onClick={chooseFile} disabled={attaching}>
                <Upload aria-hidden />
                Tải lên
              </Button>
            }
          />
        )}
        {phase.name === 'uploading' && (
          <div className="grid gap-2">
            <p className="font-medium break-all">{phase.fileName}</p>
            <p className="text-sm text-muted-foreground">
              {kind === 'video' && capabilities.videoUpload === 'tus'
                ? 'Đang tải video lên Bunny…'
                : 'Đang tải tệp lên máy chủ…'}
            </p>
            <p className="text-sm tabular-nums">{phase.percent}%</p>
            <ProgressBar value={phase.percent} label="Tiến độ tải lên" />
          </div>
        )}
        {phase.name === 'watching' && (
          <div className="grid gap-2">
            <p className="font-medium break-all">{phase.fileName}</p>
            <p className="text-sm tabular-nums">{phase.entry?.progressPct ?? 0}%</p>
            <ProgressBar value={phase.entry?.progressPct ?? 0} label="Tiến độ xử lý video" />
            <p className="text-sm" data-testid="processing-step">
              {processingLine(phase.entry, phase.queue)}
            </p>
            <p className="text-sm text-muted-foreground">
              Tệp đã tải lên. Video cần được xử lý trước khi phát được — cửa sổ sẽ tự đóng khi xong.
            </p>
          </div>
        )}
        {phase.name === 'error' && (
          <div className="grid gap-3">
            <Alert variant="destructive">
              <AlertDescription>
                {phase.fileName && <span className="block font-medium">{phase.fileName}</span>}
                <span className="block">{phase.message}</span>
              </AlertDescription>
            </Alert>
            <div className="flex flex-wrap gap-2">
              {phase.mediaId && capabilities.localVod && (
                <Button
                  type="button"
                  loading={retrying}
                  disabled={retrying}
                  onClick={() =>
                    phase.mediaId && void retry(phase.mediaId, phase.fileName ?? undefined)
                  }
                >
                  {retrying ? 'Đang gửi…' : 'Chạy lại xử lý'}
                </Button>
              )}
              <Button type="button" variant="outline" disabled={retrying} onClick={chooseFile}>
                Chọn tệp khác
              </Button>
            </div>
          </div>
        )}
        {dragging && phase.name === 'idle' && (
          <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center gap-1 rounded-lg border-2 border-dashed border-primary bg-background/95 text-center">
            <Upload className="size-6 text-primary" aria-hidden />
            <p className="font-medium">Thả {noun} vào đây để tải lên</p>
            <p className="text-sm text-muted-foreground">
              {FORMATS[kind]} · tự gắn vào bài giảng sau khi tải xong
            </p>
          </div>
        )}
      </div>
      <DialogFooter>
        <Button type="button" variant="outline" disabled={uploading} onClick={onClose}>
          {busy ? 'Đóng (vẫn xử lý nền)' : 'Đóng'}
        </Button>
      </DialogFooter>
    </DialogContent>
  );
}
