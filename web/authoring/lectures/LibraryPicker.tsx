import { useState, type ReactNode } from 'react';
import { useQuery } from '@tanstack/react-query';
import { FileText, Film } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { importMediaByReference, mediaList, type MediaAsset } from '../../core/contract/media';
import { EmptyPanel, ErrorPanel, SearchBox, Thumbnail, useDebouncedValue } from '../../core/kit';
import { queryKeys } from '../../core/query';
import { resolveServiceUrl } from '../../core/shell/media';
import { Button, Input, Skeleton, cn } from '../../core/ui';
import { durationText } from '../courses/rules';
import { useMediaCapabilities } from '../media/api';
import { ORIGIN_LABELS, StatusBadge, displayName } from '../media/vocabulary';

export interface LibraryPickerProps {
  type: 'video' | 'pdf';
  /** Shown beside the search box. */
  action: ReactNode;
  onPick: (entry: MediaAsset) => void;
  /** Rows cannot be picked while an earlier choice is being attached. */
  disabled?: boolean;
}

/** The ready library entries of one type; busy or failed ones are listed but cannot be chosen. */
export function LibraryPicker({ type, action, onPick, disabled = false }: LibraryPickerProps) {
  const capabilities = useMediaCapabilities();
  const [search, setSearch] = useState('');
  const term = useDebouncedValue(search.trim(), 300);
  const list = useQuery({
    queryKey: queryKeys.media.picker(type, term),
    queryFn: ({ signal }) =>
      call(mediaList, { query: { type, search: term || undefined, limit: 50 }, signal }),
    // A file uploaded since the last opening must show.
    staleTime: 0,
  });

  return (
    <div className="grid gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox value={search} onValueChange={setSearch} placeholder="Tìm trong thư viện" />
        <div className="ml-auto">{action}</div>
      </div>
      {type === 'video' && capabilities.videoProvider !== 'local' && (
        <ImportByReference onPick={onPick} disabled={disabled} />
      )}
      <div className="max-h-80 overflow-y-auto">
        {list.isPending ? (
          <div className="flex flex-col gap-2" aria-hidden>
            {[0, 1, 2].map((n) => (
              <Skeleton key={n} className="h-14 w-full" />
            ))}
          </div>
        ) : list.isError ? (
          <ErrorPanel
            message={errorMessage(list.error, 'Không tải được thư viện.')}
            onRetry={() => void list.refetch()}
          />
        ) : list.data.length === 0 ? (
          <EmptyPanel bare title="Không có kết quả." />
        ) : (
          <ul className="flex flex-col gap-1" aria-label="Thư viện media">
            {list.data.map((entry) => (
              <li key={entry.id}>
                <PickerRow
                  entry={entry}
                  disabled={disabled || entry.status !== 'ready'}
                  onPick={onPick}
                />
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}

function PickerRow({
  entry,
  disabled,
  onPick,
}: {
  entry: MediaAsset;
  disabled: boolean;
  onPick: (entry: MediaAsset) => void;
}) {
  const Icon = entry.type === 'video' ? Film : FileText;
  const meta = [
    entry.durationSec != null ? durationText(entry.durationSec) : null,
    ORIGIN_LABELS[entry.origin],
  ]
    .filter(Boolean)
    .join(' · ');
  return (
    <button
      type="button"
      disabled={disabled}
      onClick={() => onPick(entry)}
      className={cn(
        'flex w-full items-center gap-3 rounded-md p-2 text-left hover:bg-muted focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none',
        'disabled:cursor-not-allowed disabled:opacity-50 disabled:hover:bg-transparent',
      )}
    >
      {entry.thumbnailUrl ? (
        <Thumbnail src={resolveServiceUrl(entry.thumbnailUrl)} className="w-16 shrink-0" />
      ) : (
        <span className="flex aspect-video w-16 shrink-0 items-center justify-center rounded-md bg-muted">
          <Icon className="size-5 text-muted-foreground" aria-hidden />
        </span>
      )}
      <span className="grid min-w-0 flex-1">
        <span className="truncate font-medium">{displayName(entry)}</span>
        <span className="truncate text-sm text-muted-foreground">{meta}</span>
      </span>
      <StatusBadge status={entry.status} progressPct={entry.progressPct} withProgress />
    </button>
  );
}

function ImportByReference({
  onPick,
  disabled,
}: {
  onPick: (entry: MediaAsset) => void;
  disabled: boolean;
}) {
  const [reference, setReference] = useState('');
  const [sending, setSending] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const submit = async () => {
    const text = reference.trim();
    if (!text || sending) return;
    setSending(true);
    setFailure(null);
    try {
      const entry = await call(importMediaByReference, { body: { reference: text } });
      setReference('');
      onPick(entry);
    } catch (error) {
      setFailure(errorMessage(error, 'Không tìm thấy video này trong thư viện Bunny.'));
    } finally {
      setSending(false);
    }
  };

  return (
    <form
      className="grid gap-1"
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <div className="flex items-center gap-2">
        <Input
          value={reference}
          onChange={(event) => setReference(event.target.value)}
          placeholder="Dán link hoặc ID video Bunny"
          aria-label="Dán link hoặc ID video Bunny"
          aria-invalid={failure ? true : undefined}
        />
        <Button
          type="submit"
          variant="outline"
          loading={sending}
          disabled={disabled || sending || reference.trim() === ''}
        >
          Thêm
        </Button>
      </div>
      {failure && <p className="text-sm text-destructive">{failure}</p>}
    </form>
  );
}
