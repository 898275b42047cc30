import { useEffect, useRef, useState, type ReactNode } from 'react';
import { AlertTriangle, RotateCw } from 'lucide-react';
import { Button } from '../../core/ui';
import { mediaElementErrorText } from './playbackErrors';
import { attachSource } from './videoSource';
import { resumeSeekTarget, WatchTracker, type WatchProgressCallbacks } from './watchTracker';
import type { VideoTrackingSession } from './trackingSession';

export interface VideoProgressInput extends WatchProgressCallbacks {
  /** Resume position in seconds. */
  startAt?: number;
}

export interface NativeVideoPlayerProps {
  /** The address the engine loads (already resolved and rewritten); none while it loads. */
  url: string | null;
  poster?: string | null;
  session: VideoTrackingSession | null;
  progress?: VideoProgressInput | null;
}

export function VideoFrame({ children }: { children: ReactNode }) {
  return (
    <div className="relative aspect-video w-full overflow-hidden rounded-lg bg-black text-white">
      {children}
    </div>
  );
}

export function PlayerOverlay({ text, onRetry }: { text: string; onRetry?: () => void }) {
  return (
    <div
      role="alert"
      className="absolute inset-0 flex flex-col items-center justify-center gap-3 bg-black/80 px-6 text-center"
    >
      <AlertTriangle className="size-8 text-amber-400" aria-hidden="true" />
      <p className="max-w-md text-sm">{text}</p>
      {onRetry && (
        <Button variant="secondary" size="sm" onClick={onRetry}>
          <RotateCw aria-hidden="true" />
          Thử lại
        </Button>
      )}
    </div>
  );
}

export function NativeVideoPlayer({ url, poster, session, progress }: NativeVideoPlayerProps) {
  const videoRef = useRef<HTMLVideoElement>(null);
  const [retry, setRetry] = useState(0);
  const [failure, setFailure] = useState<{ key: string; text: string } | null>(null);
  const progressRef = useRef(progress);
  useEffect(() => {
    progressRef.current = progress;
  });

  const attempt = `${url ?? ''}#${retry}`;
  const overlay = failure && failure.key === attempt ? failure.text : null;

  // Tracking restarts with the source, a retry or another session (a new target). It is set up
  // before the source so that no early event is missed, and torn down first so the last
  // report still reads the element's position.
  useEffect(() => {
    const video = videoRef.current;
    if (!url || !video) return;
    const tracker = new WatchTracker({
      callbacks: () => progressRef.current ?? undefined,
      trackView: () => session?.trackView(),
      trackCompleted: () => session?.trackCompleted(),
      now: () => Date.now(),
    });
    const listeners: [string, () => void][] = [
      ['play', () => tracker.play(video.currentTime)],
      [
        'loadedmetadata',
        () => {
          const target = resumeSeekTarget(progressRef.current?.startAt, video.duration);
          if (target !== null) video.currentTime = target;
        },
      ],
      [
        'timeupdate',
        () =>
          tracker.timeUpdate({
            currentTime: video.currentTime,
            duration: video.duration,
            playing: !video.paused && !video.ended,
            playbackRate: video.playbackRate,
          }),
      ],
      ['seeking', () => tracker.seeking()],
      ['pause', () => tracker.pause(video.currentTime)],
      ['ended', () => tracker.ended()],
    ];
    for (const [name, listener] of listeners) video.addEventListener(name, listener);
    return () => {
      for (const [name, listener] of listeners) video.removeEventListener(name, listener);
      tracker.leave(video.currentTime);
    };
  }, [url, retry, session]);

  useEffect(() => {
    const video = videoRef.current;
    if (!url || !video) return;
    const key = `${url}#${retry}`;
    const show = (text: string) => setFailure({ key, text });
    const attached = attachSource(video, url, { onFatal: show });
    const onElementError = () => {
      // The HLS library reports (and recovers from) what goes wrong under it.
      if (attached.usesHls) return;
      const error = video.error;
      if (!error) return;
      show(mediaElementErrorText(error.code, error.message));
    };
    video.addEventListener('error', onElementError);
    return () => {
      video.removeEventListener('error', onElementError);
      attached.detach();
    };
  }, [url, retry]);

  if (!url) {
    return (
      <VideoFrame>
        <div className="absolute inset-0 flex items-center justify-center text-sm text-white/80">
          Đang tải video…
        </div>
      </VideoFrame>
    );
  }

  return (
    <VideoFrame>
      <video
        ref={videoRef}
        className="size-full"
        controls
        playsInline
        preload="metadata"
        poster={poster || undefined}
      />
      {overlay && <PlayerOverlay text={overlay} onRetry={() => setRetry((n) => n + 1)} />}
    </VideoFrame>
  );
}
