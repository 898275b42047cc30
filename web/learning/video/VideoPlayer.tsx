import { resolveServiceUrl, rewriteMediaUrl } from '../../core/shell';
import { EmbeddedVideoPlayer } from './EmbeddedVideoPlayer';
import { NativeVideoPlayer, type VideoProgressInput } from './NativeVideoPlayer';
import { useVideoTrackingSession, type TrackingTarget } from './trackingSession';
import type { PlaybackRecord } from './playback';

export interface VideoPlayerProps {
  /** The playback record, or none while it loads. */
  playback: PlaybackRecord | null | undefined;
  /** Poster used when the record has no thumbnail. */
  poster?: string | null;
  /** Analytics target; without one no view or completion event is sent. */
  tracking?: TrackingTarget | null;
  progress?: VideoProgressInput | null;
}

/** The address the engine loads for a service-given media address. */
export function mediaAddress(url: string | null | undefined): string | null {
  if (!url) return null;
  return rewriteMediaUrl(resolveServiceUrl(url));
}

export function VideoPlayer({ playback, poster, tracking, progress }: VideoPlayerProps) {
  const embedded = playback?.kind === 'embed';
  const source = embedded ? (playback?.url ?? null) : mediaAddress(playback?.url);
  const session = useVideoTrackingSession(source, tracking);

  if (embedded && source) {
    return <EmbeddedVideoPlayer url={source} session={session} progress={progress} />;
  }
  return (
    <NativeVideoPlayer
      url={source}
      poster={mediaAddress(playback?.thumbnailUrl || poster)}
      session={session}
      progress={progress}
    />
  );
}
