import { useEffect, useRef, useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { FileText, Film, Image as ImageIcon, Upload } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { mediaList, type MediaAsset } from '../../core/contract/media';
import { ConfirmDialog, Panel, SearchBox, useDebouncedValue } from '../../core/kit';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Separator,
  toast,
} from '../../core/ui';
import {
  StatusBadge,
  displayName,
  fileRefusal,
  invalidateMedia,
  uploadToLibrary,
  useMediaCapabilities,
} from '../../authoring/media';
import { MEDIA_TYPE_LABELS, QuestionMediaList, type MediaType } from '../model';
import { attachMedia, detachMedia, type BankQuestion } from './api';

const KIND_ICON = { image: ImageIcon, video: Film, document: FileText } as const;

interface KindText {
  button: string;
  title: string;
  placeholder: string;
  emptyLibrary: string;
  caption: string;
  attached: string;
  uploaded: string;
  libraryType: 'image' | 'video' | 'pdf';
  accept: string;
}

export const ATTACH_TEXTS: Readonly<Record<MediaType, KindText>> = {
  image: {
    button: 'Gắn hình ảnh',
    title: 'Gắn hình ảnh',
    placeholder: 'Tìm hình ảnh…',
    emptyLibrary: 'Thư viện chưa có hình ảnh nào đã xử lý xong.',
    caption: 'JPG, PNG, GIF, WebP',
    attached: 'Đã gắn hình ảnh.',
    uploaded: 'Đã tải lên và gắn hình ảnh.',
    libraryType: 'image',
    accept: 'image/jpeg,image/png,image/gif,image/webp',
  },
  video: {
    button: 'Gắn video',
    title: 'Gắn video',
    placeholder: 'Tìm video…',
    emptyLibrary: 'Thư viện chưa có video nào đã xử lý xong.',
    caption: 'Video MP4, WebM, MOV — xử lý chạy nền sau khi gắn',
    attached: 'Đã gắn video.',
    uploaded: 'Đã tải lên và gắn video — video được xử lý nền trước khi phát được.',
    libraryType: 'video',
    accept: 'video/mp4,video/webm,video/quicktime',
  },
  document: {
    button: 'Gắn tài liệu',
    title: 'Gắn tài liệu',
    placeholder: 'Tìm tài liệu PDF…',
    emptyLibrary: 'Thư viện chưa có tài liệu PDF nào.',
    caption: 'Tệp PDF',
    attached: 'Đã gắn tài liệu.',
    uploaded: 'Đã tải lên và gắn tài liệu.',
    libraryType: 'pdf',
    accept: 'application/pdf',
  },
};

/** "Tệp " + the reason + a full stop (the reason may bring its own). */
export function refusalToast(reason: string): string {
  return `Tệp ${reason}${reason.endsWith('.') ? '' : '.'}`;
}

const LIBRARY_KEY = ['media', 'list', { limit: 100 }] as const;

/** The attachments of a saved question: list, previews, attach and detach. */
export function AttachmentsCard({
  question,
  readOnly,
  onChanged,
}: {
  question: BankQuestion;
  readOnly: boolean;
  /** After an attach or a detach: marks the change and reads the question again. */
  onChanged: () => unknown;
}) {
  const [dialog, setDialog] = useState<MediaType | null>(null);
  const [removing, setRemoving] = useState<string | null>(null);
  const library = useQuery({
    queryKey: LIBRARY_KEY,
    queryFn: ({ signal }) => call(mediaList, { query: { limit: 100 }, signal }),
    refetchInterval: (query) =>
      query.state.data?.some((entry) => entry.status === 'processing') ? 5000 : false,
  });
  const entries = new Map((library.data ?? []).map((entry) => [entry.id, entry]));
  const media = question.media ?? [];

  const detach = async () => {
    if (!removing) return;
    try {
      await detachMedia(question.id, removing);
    } catch (error) {
      toast.error(errorMessage(error, 'Gỡ media khỏi câu hỏi thất bại.'));
      throw error;
    }
    toast.success('Đã gỡ media khỏi câu hỏi.');
    await onChanged();
  };

  return (
    <Panel
      title="Hình ảnh, Video & Tài liệu"
      description="Gắn hình ảnh, video hoặc tài liệu PDF minh hoạ vào nội dung câu hỏi."
      contentClassName="grid gap-4"
    >
      {!readOnly && (
        <div className="flex flex-wrap gap-2">
          {(['image', 'video', 'document'] as const).map((kind) => {
            const Icon = KIND_ICON[kind];
            return (
              <Button key={kind} variant="outline" size="sm" onClick={() => setDialog(kind)}>
                <Icon aria-hidden="true" />
                {ATTACH_TEXTS[kind].button}
              </Button>
            );
          })}
        </div>
      )}
      {media.length === 0 ? (
        <p className="text-sm text-muted-foreground">Chưa gắn media nào.</p>
      ) : (
        <ul className="grid gap-3" aria-label="Media đã gắn">
          {media.map((item) => {
            const entry = entries.get(item.mediaId);
            const Icon = KIND_ICON[item.mediaType];
            return (
              <li key={item.id} className="grid gap-2 rounded-md border p-3">
                <div className="flex flex-wrap items-center gap-2">
                  <Icon className="size-4 text-muted-foreground" aria-hidden="true" />
                  <span className="min-w-0 flex-1 truncate font-medium">
                    {entry ? displayName(entry) : item.mediaId}
                  </span>
                  <span className="text-sm text-muted-foreground">
                    {MEDIA_TYPE_LABELS[item.mediaType]}
                  </span>
                  {entry && <StatusBadge status={entry.status} />}
                  {!readOnly && (
                    <Button variant="ghost" size="sm" onClick={() => setRemoving(item.id)}>
                      Gỡ
                    </Button>
                  )}
                </div>
                {entry?.status === 'ready' && (
                  <QuestionMediaList
                    media={[{ mediaId: item.mediaId, mediaType: item.mediaType }]}
                  />
                )}
              </li>
            );
          })}
        </ul>
      )}
      {dialog && (
        <AttachDialog
          key={dialog}
          kind={dialog}
          questionId={question.id}
          onClose={() => setDialog(null)}
          onAttached={onChanged}
        />
      )}
      <ConfirmDialog
        open={removing !== null}
        onOpenChange={(open) => {
          if (!open) setRemoving(null);
        }}
        title="Gỡ media khỏi câu hỏi?"
        description="Media sẽ không còn xuất hiện trong nội dung câu hỏi này. Tệp vẫn nằm trong thư viện media."
        confirmLabel="Gỡ media"
        onConfirm={detach}
      />
    </Panel>
  );
}

/** Choose a ready library entry of one kind, or upload a file and attach it at once. */
function AttachDialog({
  kind,
  questionId,
  onClose,
  onAttached,
}: {
  kind: MediaType;
  questionId: string;
  onClose: () => void;
  onAttached: () => unknown;
}) {
  const text = ATTACH_TEXTS[kind];
  const client = useQueryClient();
  const capabilities = useMediaCapabilities();
  const [search, setSearch] = useState('');
  const [busy, setBusy] = useState<'attach' | 'upload' | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const term = useDebouncedValue(search.trim(), 250);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );

  // A newer search aborts the running one (the query's signal); a failed search shows nothing.
  // Each opening reads the library afresh: a copy kept from an earlier opening (or restored from
  // the saved cache after a reload) would miss a file uploaded since.
  const results = useQuery({
    queryKey: ['media', 'question-attach', text.libraryType, term],
    refetchOnMount: 'always',
    queryFn: ({ signal }) =>
      call(mediaList, {
        query: { type: text.libraryType, status: 'ready', search: term || undefined, limit: 100 },
        signal,
      }),
    retry: false,
  });
  const found = (results.data ?? []).filter((entry) => entry.status === 'ready');

  const finish = async (toastText: string) => {
    await onAttached();
    toast.success(toastText);
    onClose();
  };

  const pick = async (entry: MediaAsset) => {
    setBusy('attach');
    try {
      await attachMedia(questionId, entry.id, kind);
    } catch (error) {
      toast.error(errorMessage(error, 'Gắn media vào câu hỏi thất bại.'));
      if (mounted.current) setBusy(null);
      return;
    }
    await finish(text.attached);
  };

  const upload = async (file: File) => {
    const reason = fileRefusal(file, text.libraryType);
    if (reason) {
      toast.error(refusalToast(reason));
      return;
    }
    setBusy('upload');
    try {
      const mediaId = await uploadToLibrary(file, capabilities, 'question');
      await attachMedia(questionId, mediaId, kind);
      void invalidateMedia(client);
    } catch (error) {
      toast.error(errorMessage(error, 'Tải tệp lên thất bại.'));
      if (mounted.current) setBusy(null);
      return;
    }
    await finish(text.uploaded);
  };

  const locked = busy !== null;
  return (
    <Dialog
      open
      onOpenChange={(open) => {
        if (!open && !locked) onClose();
      }}
    >
      <DialogContent
        onEscapeKeyDown={(event) => {
          if (locked) event.preventDefault();
        }}
        onPointerDownOutside={(event) => {
          if (locked) event.preventDefault();
        }}
      >
        <DialogHeader>
          <DialogTitle>{text.title}</DialogTitle>
          <DialogDescription>Chọn từ thư viện</DialogDescription>
        </DialogHeader>
        <div className="grid gap-3">
          <SearchBox
            value={search}
            onValueChange={setSearch}
            placeholder={text.placeholder}
            aria-label="Tìm kiếm"
            disabled={locked}
            className="sm:max-w-none"
          />
          <div
            className="max-h-60 overflow-y-auto rounded-md border"
            aria-busy={results.isFetching}
          >
            {results.isFetching ? (
              <p className="p-3 text-sm text-muted-foreground" role="status">
                Đang tìm…
              </p>
            ) : found.length === 0 ? (
              <p className="p-3 text-sm text-muted-foreground">
                {term ? 'Không tìm thấy kết quả.' : text.emptyLibrary}
              </p>
            ) : (
              <ul className="divide-y">
                {found.map((entry) => (
                  <li key={entry.id}>
                    <button
                      type="button"
                      disabled={locked}
                      onClick={() => void pick(entry)}
                      className="w-full truncate px-3 py-2 text-left text-sm hover:bg-muted disabled:opacity-50"
                    >
                      {displayName(entry)}
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </div>
          <div className="flex items-center gap-3 text-sm text-muted-foreground">
            <Separator className="flex-1" />
            hoặc
            <Separator className="flex-1" />
          </div>
          <input
            ref={fileInput}
            type="file"
            accept={text.accept}
            className="sr-only"
            tabIndex={-1}
            aria-hidden="true"
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = '';
              if (file) void upload(file);
            }}
          />
          <Button
            variant="outline"
            className="h-auto flex-col gap-1 py-4"
            loading={busy === 'upload'}
            disabled={locked}
            onClick={() => fileInput.current?.click()}
          >
            <span className="flex items-center gap-2">
              <Upload aria-hidden="true" />
              Tải tệp lên và gắn luôn
            </span>
            <span className="text-xs font-normal text-muted-foreground">{text.caption}</span>
          </Button>
        </div>
        <DialogFooter>
          <Button variant="outline" disabled={locked} onClick={onClose}>
            Đóng
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
