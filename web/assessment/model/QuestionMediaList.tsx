import { useQuery } from '@tanstack/react-query';
import { resolveServiceUrl } from '../../core/shell';
import { fetchFileUrl, fileUrlQueryKey } from '../../learning/document/fileUrl';
// Both viewers fetch their engines (HLS, PDF) only when first shown.
import { PdfViewer } from '../../learning/document/PdfViewer';
import { VideoPlayer } from '../../learning/video/VideoPlayer';
import { fetchPlayback, playbackQueryKey } from '../../learning/video/playback';
import type { AttachedMedia } from './types';

/** The attachments of a question, in list order under its text. */
export function QuestionMediaList({ media }: { media: readonly AttachedMedia[] }) {
  if (media.length === 0) return null;
  return (
    <div className="flex flex-col gap-3">
      {media.map((item, index) => (
        <QuestionMediaItem key={`${item.mediaId}-${index}`} media={item} />
      ))}
    </div>
  );
}

function QuestionMediaItem({ media }: { media: AttachedMedia }) {
  return media.mediaType === 'video' ? (
    <QuestionVideo mediaId={media.mediaId} />
  ) : (
    <QuestionFile mediaId={media.mediaId} document={media.mediaType === 'document'} />
  );
}

// While a fetch runs or after it fails the attachment shows nothing: the question text and
// the answer area matter more than a spinner or an error in the middle of an exam.
function QuestionVideo({ mediaId }: { mediaId: string }) {
  const playback = useQuery({
    queryKey: playbackQueryKey(mediaId),
    queryFn: ({ signal }) => fetchPlayback(mediaId, { signal }),
    retry: false,
  });
  if (!playback.data) return null;
  return (
    <div className="aspect-video overflow-hidden rounded-lg border bg-black">
      <VideoPlayer playback={playback.data} />
    </div>
  );
}

function QuestionFile({ mediaId, document }: { mediaId: string; document: boolean }) {
  const file = useQuery({
    queryKey: fileUrlQueryKey(mediaId),
    queryFn: ({ signal }) => fetchFileUrl(mediaId, signal),
    retry: false,
  });
  if (!file.data?.url) return null;
  if (document) {
    return (
      <div className="h-[32rem] overflow-hidden rounded-lg border">
        <PdfViewer url={file.data.url} />
      </div>
    );
  }
  return (
    <img
      src={resolveServiceUrl(file.data.url)}
      alt=""
      className="max-h-80 w-fit max-w-full rounded-lg border object-contain"
    />
  );
}
