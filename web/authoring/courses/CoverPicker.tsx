import { useId, useRef, useState } from 'react';
import { ImagePlus, Trash2 } from 'lucide-react';
import { errorMessage } from '../../core/api';
import { resolveServiceUrl } from '../../core/shell/media';
import { Thumbnail } from '../../core/kit';
import { Button } from '../../core/ui';
import { multipartUpload } from '../media/uploads';
import { COVER_ACCEPT, coverRefusal } from './rules';

/** Sends a cover image to the service and answers the address it is stored at. */
export async function uploadCover(file: File): Promise<string> {
  const answer = await multipartUpload(file, 'course-cover');
  return answer.url;
}

export interface CoverPickerProps {
  /** Cover address; empty for none. */
  value: string;
  disabled?: boolean;
  onChange: (url: string) => void;
  /** Told when an upload starts and ends, so a dialog can hold its save until the cover is in. */
  onUploadingChange?: (uploading: boolean) => void;
}

/** The cover field of the course dialogs: the file is uploaded at once, the course saved later. */
export function CoverPicker({ value, disabled, onChange, onUploadingChange }: CoverPickerProps) {
  const input = useRef<HTMLInputElement>(null);
  const [uploading, setUploading] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const busy = disabled || uploading;
  const labelId = useId();

  const choose = async (file: File | undefined) => {
    // Cleared at once so choosing the same file again still fires a change.
    if (input.current) input.current.value = '';
    if (!file) return;
    const refusal = coverRefusal(file);
    setProblem(refusal);
    if (refusal) return;
    setUploading(true);
    onUploadingChange?.(true);
    try {
      onChange(await uploadCover(file));
    } catch (error) {
      setProblem(errorMessage(error, 'Tải ảnh bìa thất bại.'));
    } finally {
      setUploading(false);
      onUploadingChange?.(false);
    }
  };

  return (
    <div className="grid gap-2" role="group" aria-labelledby={labelId}>
      <span id={labelId} className="text-sm font-medium">
        Ảnh bìa
      </span>
      <input
        ref={input}
        type="file"
        accept={COVER_ACCEPT}
        className="sr-only"
        tabIndex={-1}
        aria-label="Tệp ảnh bìa"
        disabled={busy}
        onChange={(event) => void choose(event.target.files?.[0])}
      />
      {value ? (
        <div className="group relative overflow-hidden rounded-md border">
          <Thumbnail
            src={resolveServiceUrl(value)}
            alt="Ảnh bìa khoá học"
            className="rounded-none"
          />
          <div className="absolute inset-x-0 bottom-0 flex justify-end gap-2 bg-black/40 p-2 opacity-0 transition-opacity group-focus-within:opacity-100 group-hover:opacity-100">
            <Button
              type="button"
              size="sm"
              variant="secondary"
              disabled={busy}
              loading={uploading}
              onClick={() => input.current?.click()}
            >
              Đổi ảnh
            </Button>
            <Button
              type="button"
              size="icon"
              variant="destructive"
              aria-label="Xoá ảnh bìa"
              disabled={busy}
              onClick={() => {
                setProblem(null);
                onChange('');
              }}
            >
              <Trash2 aria-hidden="true" />
            </Button>
          </div>
        </div>
      ) : (
        <button
          type="button"
          disabled={busy}
          className="flex aspect-video w-full flex-col items-center justify-center gap-2 rounded-md border-2 border-dashed p-4 text-sm text-muted-foreground outline-none hover:bg-muted/50 focus-visible:ring-2 focus-visible:ring-ring disabled:opacity-60"
          onClick={() => input.current?.click()}
        >
          <ImagePlus aria-hidden="true" className="size-6" />
          {uploading ? 'Đang tải ảnh lên…' : 'Chọn ảnh bìa (PNG, JPG, WebP — tối đa 5 MB)'}
        </button>
      )}
      {problem && (
        <p role="alert" className="text-sm text-destructive">
          {problem}
        </p>
      )}
    </div>
  );
}
