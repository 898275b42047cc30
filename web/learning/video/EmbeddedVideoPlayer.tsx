import { useEffect, useRef } from 'react';
import { EmbeddedProgress } from './watchTracker';
import { PlayerOverlay, VideoFrame, type VideoProgressInput } from './NativeVideoPlayer';
import { hlsErrorText } from './playbackErrors';
import type { VideoTrackingSession } from './trackingSession';

// The outside video service's player page, driven by window messages in the player.js format.

const PROTOCOL = { context: 'player.js', version: '0.0.11' } as const;

export const EMBED_PERMISSIONS =
  'accelerometer; gyroscope; autoplay; encrypted-media; picture-in-picture; fullscreen';

/** The player page's origin, or null when the address may not be framed (https only). */
export function embedOrigin(url: string | null | undefined): string | null {
  if (!url) return null;
  try {
    const parsed = new URL(url);
    return parsed.protocol === 'https:' ? parsed.origin : null;
  } catch {
    return null;
  }
}

export interface PlayerMessage {
  event: string;
  value: unknown;
}

/** A message of the protocol, or null for anything else (including unparsable text). */
export function parsePlayerMessage(data: unknown): PlayerMessage | null {
  let message: unknown = data;
  if (typeof data === 'string') {
    try {
      message = JSON.parse(data);
    } catch {
      return null;
    }
  }
  if (!message || typeof message !== 'object') return null;
  const { context, event, value } = message as Record<string, unknown>;
  if (context !== PROTOCOL.context || typeof event !== 'string') return null;
  return { event, value };
}

function timeOf(value: unknown): { seconds: number; duration: number } | null {
  if (!value || typeof value !== 'object') return null;
  const { seconds, duration } = value as Record<string, unknown>;
  if (typeof seconds !== 'number' || !Number.isFinite(seconds)) return null;
  return {
    seconds,
    duration: typeof duration === 'number' && Number.isFinite(duration) ? duration : 0,
  };
}

export interface EmbeddedVideoPlayerProps {
  url: string;
  session: VideoTrackingSession | null;
  progress?: VideoProgressInput | null;
}

export function EmbeddedVideoPlayer({ url, session, progress }: EmbeddedVideoPlayerProps) {
  const frameRef = useRef<HTMLIFrameElement>(null);
  const progressRef = useRef(progress);
  useEffect(() => {
    progressRef.current = progress;
  });
  // The resume jump is made once per player life, not again when the page re-announces itself.
  const resumedRef = useRef(false);
  const origin = embedOrigin(url);

  useEffect(() => {
    const frame = frameRef.current;
    if (!origin || !frame) return;
    const tracker = new EmbeddedProgress({
      callbacks: () => progressRef.current ?? undefined,
      trackView: () => session?.trackView(),
      trackCompleted: () => session?.trackCompleted(),
      now: () => Date.now(),
    });
    const post = (method: string, value?: unknown) => {
      frame.contentWindow?.postMessage(JSON.stringify({ ...PROTOCOL, method, value }), origin);
    };
    const onMessage = (event: MessageEvent) => {
      if (event.origin !== origin || event.source !== frame.contentWindow) return;
      const message = parsePlayerMessage(event.data);
      if (!message) return;
      switch (message.event) {
        case 'ready': {
          for (const name of ['play', 'timeupdate', 'ended']) post('addEventListener', name);
          const startAt = progressRef.current?.startAt ?? 0;
          if (startAt > 0 && !resumedRef.current) {
            resumedRef.current = true;
            post('setCurrentTime', startAt);
          }
          break;
        }
        case 'play':
          session?.trackView();
          break;
        case 'ended':
          tracker.complete();
          break;
        case 'timeupdate': {
          const time = timeOf(message.value);
          if (time) tracker.timeUpdate(time.seconds, time.duration);
          break;
        }
      }
    };
    window.addEventListener('message', onMessage);
    return () => window.removeEventListener('message', onMessage);
  }, [origin, session]);

  if (!origin) {
    return (
      <VideoFrame>
        <PlayerOverlay text={hlsErrorText('other')} />
      </VideoFrame>
    );
  }
  return (
    <VideoFrame>
      <iframe
        ref={frameRef}
        src={url}
        title="Video bài giảng"
        allow={EMBED_PERMISSIONS}
        allowFullScreen
        loading="lazy"
        className="absolute inset-0 size-full border-0"
      />
    </VideoFrame>
  );
}
