import { useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { FileText, Image as ImageIcon, PlayCircle } from 'lucide-react';
import { MediaImage } from '../../core/kit';
import { Button, Dialog, DialogContent, DialogHeader, DialogTitle } from '../../core/ui';
import { fetchFileUrl, fileUrlQueryKey } from '../../learning/document/fileUrl';
// Both viewers fetch their engines (HLS, PDF) only when first shown.
import { PdfViewer } from '../../learning/document/PdfViewer';
import { VideoPlayer } from '../../learning/video/VideoPlayer';
import { fetchPlayback, playbackQueryKey } from '../../learning/video/playback';
import { MEDIA_TYPE_LABELS, type AttachedMedia, type MediaType } from './types';

/**
 * The attachments of a question, in list order under its text. Inline (the exam-taking screen,
 * where the learner works with them) or compact: one chip per attachment that opens its viewer
 * in a dialog, so a list of reviewed questions stays a list (the result screen).
 */
export function QuestionMediaList({
  media,
  compact = false,
}: {
  media: readonly AttachedMedia[];
  compact?: boolean;
}) {
  if (media.length === 0) return null;
  if (compact) {
    return (
      <ul className="flex flex-wrap gap-2" aria-label="Tệp đính kèm">
        {media.map((item, index) => (
          <li key={`${item.mediaId}-${index}`}>
            <MediaChip
              media={item}
              label={
                media.length > 1
                  ? `${MEDIA_TYPE_LABELS[item.mediaType]} ${index + 1}`
                  : MEDIA_TYPE_LABELS[item.mediaType]
              }
            />
          </li>
        ))}
      </ul>
    );
  }
  return (
    <div className="flex flex-col gap-3">
      {media.map((item, index) => (
        <QuestionMediaItem key={`${item.mediaId}-${index}`} media={item} />
      ))}
    </div>
  );
}

const CHIP_ICONS: Readonly<Record<MediaType, typeof FileText>> = {
  image: ImageIcon,
  video: PlayCircle,
  document: FileText,
};

function MediaChip({ media, label }: { media: AttachedMedia; label: string }) {
  const [open, setOpen] = useState(false);
  const Icon = CHIP_ICONS[media.mediaType];
  return (
    <>
      <Button variant="outline" size="sm" className="rounded-full" onClick={() => setOpen(true)}>
        <Icon aria-hidden="true" />
        {label}
      </Button>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent className="sm:max-w-4xl">
          <DialogHeader>
            <DialogTitle>{label}</DialogTitle>
          </DialogHeader>
          {/* Fetched and loaded only once opened. */}
          {open && <QuestionMediaItem media={media} label={label} inDialog />}
        </DialogContent>
      </Dialog>
    </>
  );
}

function QuestionMediaItem({
  media,
  label = 'Hình ảnh đính kèm',
  inDialog = false,
}: {
  media: AttachedMedia;
  label?: string;
  inDialog?: boolean;
}) {
  return media.mediaType === 'video' ? (
    <QuestionVideo mediaId={media.mediaId} />
  ) : (
    <QuestionFile
      mediaId={media.mediaId}
      document={media.mediaType === 'document'}
      label={label}
      inDialog={inDialog}
    />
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

function QuestionFile({
  mediaId,
  document,
  label,
  inDialog,
}: {
  mediaId: string;
  document: boolean;
  label: string;
  inDialog: boolean;
}) {
  const file = useQuery({
    queryKey: fileUrlQueryKey(mediaId),
    queryFn: ({ signal }) => fetchFileUrl(mediaId, signal),
    retry: false,
  });
  if (!file.data?.url) return null;
  if (document) {
    return (
      <div
        className={
          inDialog
            ? 'h-[70vh] overflow-hidden rounded-lg border'
            : 'h-[32rem] overflow-hidden rounded-lg border'
        }
      >
        <PdfViewer url={file.data.url} />
      </div>
    );
  }
  return (
    <MediaImage
      src={file.data.url}
      alt={label}
      className={
        inDialog
          ? 'mx-auto max-h-[70vh] w-fit max-w-full rounded-lg border object-contain'
          : 'max-h-80 w-fit max-w-full rounded-lg border object-contain'
      }
    />
  );
}
