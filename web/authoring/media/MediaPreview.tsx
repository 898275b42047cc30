import { useQuery } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import type { MediaAsset } from '../../core/contract/media';
import { ErrorPanel } from '../../core/kit';
import { rewriteMediaUrl } from '../../core/shell';
import { Skeleton } from '../../core/ui';
import { fetchFileUrl, fileUrlQueryKey } from '../../learning/document/fileUrl';
// Both viewers fetch their engines (HLS, PDF) only when first shown.
import { PdfViewer } from '../../learning/document/PdfViewer';
import { VideoPlayer } from '../../learning/video/VideoPlayer';
import { fetchPlayback, playbackQueryKey } from '../../learning/video/playback';
import { useMediaCapabilities } from './api';
import { displayName } from './vocabulary';

/** The ready entry as learners will meet it: the video player, the document viewer or the image. */
export function MediaPreview({ entry }: { entry: MediaAsset }) {
  return entry.type === 'video' ? <VideoPreview id={entry.id} /> : <FilePreview entry={entry} />;
}

function VideoPreview({ id }: { id: string }) {
  const { defaultPlayer } = useMediaCapabilities();
  const playback = useQuery({
    queryKey: playbackQueryKey(id, defaultPlayer),
    queryFn: ({ signal }) => fetchPlayback(id, { player: defaultPlayer, signal }),
    retry: false,
  });
  if (playback.isPending) return <Skeleton className="aspect-video w-full" />;
  if (playback.isError) {
    return (
      <ErrorPanel
        message={errorMessage(playback.error, 'Không mở được tệp.')}
        onRetry={() => void playback.refetch()}
      />
    );
  }
  return (
    <div className="aspect-video overflow-hidden rounded-lg border bg-black">
      <VideoPlayer playback={playback.data} />
    </div>
  );
}

function FilePreview({ entry }: { entry: MediaAsset }) {
  const file = useQuery({
    queryKey: fileUrlQueryKey(entry.id),
    queryFn: ({ signal }) => fetchFileUrl(entry.id, signal),
    retry: false,
  });
  if (file.isPending) return <Skeleton className="h-48 w-full" />;
  if (file.isError) {
    return (
      <ErrorPanel
        message={errorMessage(file.error, 'Không mở được tệp.')}
        onRetry={() => void file.refetch()}
      />
    );
  }
  if (entry.type === 'pdf') {
    return (
      <div className="h-96 overflow-hidden rounded-lg border">
        <PdfViewer url={file.data.url} />
      </div>
    );
  }
  return (
    <img
      src={rewriteMediaUrl(file.data.url)}
      alt={displayName(entry)}
      className="max-h-80 w-fit max-w-full rounded-lg border object-contain"
    />
  );
}
