import { useQuery } from '@tanstack/react-query';
import { FileVideo, Hourglass } from 'lucide-react';
import { errorMessage } from '../../core/api';
import { EmptyPanel, ErrorPanel } from '../../core/kit';
import { Skeleton } from '../../core/ui';
import { LectureDocumentViewer } from '../document';
import { fetchPlayback, playbackQueryKey, VideoPlayer } from '../video';
import type { LectureItem } from '../model/types';

export interface ItemViewerCallbacks {
  onVideoProgress: (item: LectureItem, positionSec: number, watchedSec: number) => void;
  onVideoCompleted: (item: LectureItem) => void;
  onDocumentViewed: (item: LectureItem) => void;
  onDocumentFinished: (item: LectureItem) => void;
}

export function EmptyLecture() {
  return (
    <EmptyPanel
      icon={FileVideo}
      title="Bài giảng chưa có nội dung"
      description="Giáo viên chưa thêm video hay slide cho bài giảng này."
      className="aspect-video"
    />
  );
}

export function NotReady() {
  return (
    <EmptyPanel icon={Hourglass} title="Nội dung này chưa sẵn sàng" className="aspect-video" />
  );
}

export function VideoViewer({
  item,
  mediaId,
  callbacks,
}: {
  item: LectureItem;
  mediaId: string;
  callbacks: ItemViewerCallbacks;
}) {
  const playback = useQuery({
    queryKey: playbackQueryKey(mediaId),
    queryFn: ({ signal }) => fetchPlayback(mediaId, { signal }),
  });
  if (playback.isPending) {
    return <Skeleton className="aspect-video w-full rounded-xl" aria-label="Đang tải" />;
  }
  if (playback.isError) {
    return (
      <ErrorPanel
        className="aspect-video"
        message={errorMessage(playback.error, 'Không phát được video.')}
        onRetry={() => void playback.refetch()}
      />
    );
  }
  return (
    <div className="overflow-hidden rounded-xl bg-black shadow-sm">
      <VideoPlayer
        playback={playback.data}
        poster={item.mediaThumbnailUrl}
        tracking={{ mediaId }}
        progress={{
          startAt: item.positionSec ?? 0,
          onProgress: (position, watched) => callbacks.onVideoProgress(item, position, watched),
          onCompleted: () => callbacks.onVideoCompleted(item),
        }}
      />
    </div>
  );
}

export function DocumentViewer({
  item,
  mediaId,
  callbacks,
}: {
  item: LectureItem;
  mediaId: string;
  callbacks: ItemViewerCallbacks;
}) {
  return (
    <LectureDocumentViewer
      mediaId={mediaId}
      title={item.title || item.mediaFileName}
      onViewed={() => callbacks.onDocumentViewed(item)}
      onFinished={() => callbacks.onDocumentFinished(item)}
    />
  );
}
