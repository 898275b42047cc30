import { useState } from 'react';
import { useMutation, useQuery } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import {
  mediaById,
  mediaCapabilitiesCall,
  retryMedia,
  type MediaAsset,
} from '../../core/contract/media';
import { queryKeys } from '../../core/query';
import { ErrorPanel } from '../../core/kit';
import { Button, Skeleton, Spinner, cn, toast } from '../../core/ui';
import { fetchPlayback, VideoPlayer, type PlayerChoice } from '../../learning/video';
import { DEFAULT_CAPABILITIES } from '../media/api';
import { previewKeys } from './keys';
import { withinLimit } from './limit';

const POLL_MS = 5000;
const PLAYER_LABELS: Record<PlayerChoice, string> = { native: 'Của ứng dụng', embed: 'Bunny' };

const busy = (status: MediaAsset['status'] | undefined) =>
  status === 'processing' || status === 'uploading';

function FrameSkeleton() {
  return (
    <div role="status" aria-label="Đang tải">
      <Skeleton className="aspect-video w-full rounded-lg" />
    </div>
  );
}

/** A library video as learners would meet it, or why it cannot play yet. */
export function VideoPreview({ mediaId, compact }: { mediaId: string; compact?: boolean }) {
  // Read like the library does (same key, kept for good), but waited for here: the player to
  // ask for first depends on it.
  const capabilityQuery = useQuery({
    queryKey: queryKeys.media.capabilities,
    queryFn: ({ signal }) => call(mediaCapabilitiesCall, { signal }),
    staleTime: Infinity,
    gcTime: Infinity,
    retry: false,
  });
  const capabilities = capabilityQuery.data ?? DEFAULT_CAPABILITIES;
  const entry = useQuery({
    queryKey: previewKeys.entry(mediaId),
    queryFn: ({ signal }) =>
      withinLimit((limited) => call(mediaById, { params: { mediaId }, signal: limited }), signal),
    refetchInterval: (query) => (busy(query.state.data?.status) ? POLL_MS : false),
    retry: false,
  });
  const resend = useMutation({
    mutationFn: () => call(retryMedia, { params: { mediaId } }),
    onSuccess: () => {
      toast.success('Đã gửi yêu cầu xử lý lại video.');
      void entry.refetch();
    },
    onError: () => toast.error('Không gửi được yêu cầu xử lý lại.'),
  });

  if (entry.isPending) return <FrameSkeleton />;
  if (entry.isError) {
    return (
      <ErrorPanel
        message={errorMessage(entry.error, 'Không đọc được trạng thái video.')}
        onRetry={() => void entry.refetch()}
      />
    );
  }
  const asset = entry.data;
  if (busy(asset.status)) {
    return (
      <div className="flex aspect-video w-full flex-col items-center justify-center gap-3 rounded-lg border bg-muted/40 text-sm text-muted-foreground">
        <Spinner className="size-6" aria-hidden="true" />
        <p>Video đang được xử lý — thử lại sau.</p>
      </div>
    );
  }
  if (asset.status === 'failed') {
    const canResend = asset.provider === 'local' && capabilities.localVod;
    return (
      <div className="flex flex-col items-center gap-3 rounded-lg border border-destructive/30 bg-destructive/5 px-6 py-10 text-center">
        <p className="font-medium">Video này xử lý thất bại nên không phát được.</p>
        {asset.processingError && (
          <p
            className="max-w-full truncate text-sm text-muted-foreground"
            title={asset.processingError}
          >
            {asset.processingError}
          </p>
        )}
        {canResend && (
          <Button
            variant="outline"
            size="sm"
            disabled={resend.isPending}
            onClick={() => resend.mutate()}
          >
            {resend.isPending ? 'Đang gửi…' : 'Xử lý lại (không cần tải lên)'}
          </Button>
        )}
      </div>
    );
  }
  if (capabilityQuery.isPending) return <FrameSkeleton />;
  const switchable = !compact && asset.provider !== 'local' && capabilities.players.length > 1;
  return (
    <ReadyVideo
      asset={asset}
      initialPlayer={capabilities.defaultPlayer}
      players={switchable ? capabilities.players : null}
    />
  );
}

function ReadyVideo({
  asset,
  initialPlayer,
  players,
}: {
  asset: MediaAsset;
  initialPlayer: PlayerChoice;
  players: PlayerChoice[] | null;
}) {
  const [player, setPlayer] = useState<PlayerChoice>(initialPlayer);
  const record = useQuery({
    queryKey: previewKeys.playback(asset.id, player),
    queryFn: ({ signal }) =>
      withinLimit((limited) => fetchPlayback(asset.id, { player, signal: limited }), signal),
    retry: false,
  });

  return (
    <div className="flex flex-col gap-3">
      {players && (
        <div role="group" aria-label="Trình phát" className="flex items-center gap-2 text-sm">
          <span aria-hidden="true">Trình phát:</span>
          {players.map((choice) => (
            <Button
              key={choice}
              size="sm"
              variant={choice === player ? 'default' : 'outline'}
              aria-pressed={choice === player}
              onClick={() => setPlayer(choice)}
            >
              {PLAYER_LABELS[choice]}
            </Button>
          ))}
        </div>
      )}
      {record.isPending ? (
        <FrameSkeleton />
      ) : record.isError || !record.data.url ? (
        <ErrorPanel message="Không phát được video." onRetry={() => void record.refetch()} />
      ) : (
        <div className={cn('w-full overflow-hidden rounded-lg bg-black')}>
          <VideoPlayer playback={record.data} poster={asset.thumbnailUrl} />
        </div>
      )}
    </div>
  );
}
