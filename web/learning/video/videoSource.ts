import type { ErrorData, default as HlsType } from 'hls.js';
import { mediaStreamBase, mediaStreamUrl } from '../../core/shell';
import { loadHls } from './loadHls';
import { hlsErrorText, mediaElementErrorText, type HlsErrorClass } from './playbackErrors';

export type SourceRoute = 'hls' | 'stream' | 'direct';

/**
 * Largest plain video file read whole into memory to play it from a blob address, the way left
 * when the shell offers no stream endpoint.
 */
export const BUFFERED_VIDEO_LIMIT_BYTES = 256 * 1024 * 1024;

export function hasMediaSource(scope: typeof globalThis = globalThis): boolean {
  const w = scope as unknown as { MediaSource?: unknown; ManagedMediaSource?: unknown };
  return typeof w.MediaSource === 'function' || typeof w.ManagedMediaSource === 'function';
}

/**
 * How a source reaches the media element. HLS always goes through the HLS library when the
 * engine has media-source extensions (some engines claim native HLS and then never play it).
 * The media element of the shell's engine loads only http(s) and blob addresses, so a plain
 * file behind the shell's media scheme is streamed to it from the shell's loopback endpoint.
 */
export function chooseSourceRoute(url: string, mediaSource: boolean): SourceRoute {
  if (url.includes('.m3u8') && mediaSource) return 'hls';
  let protocol: string;
  try {
    protocol = new URL(url, window.location.href).protocol;
  } catch {
    return 'direct';
  }
  return ['http:', 'https:', 'blob:', 'data:'].includes(protocol) ? 'direct' : 'stream';
}

export interface AttachHandlers {
  /** A playback failure the viewer should see (the source is already stopped). */
  onFatal(text: string): void;
}

export interface AttachedSource {
  usesHls: boolean;
  detach(): void;
}

export function hlsErrorClass(data: Pick<ErrorData, 'type'>): HlsErrorClass {
  if (data.type === 'networkError') return 'network';
  if (data.type === 'mediaError') return 'media';
  return 'other';
}

/** Reacts to the library's errors: one media recovery, anything else fatal is shown. */
export function hlsErrorHandler(
  hls: Pick<HlsType, 'recoverMediaError' | 'destroy'>,
  onFatal: (text: string) => void,
): (data: Pick<ErrorData, 'type' | 'fatal' | 'response'>) => void {
  let recovered = false;
  return (data) => {
    if (!data.fatal) return;
    const kind = hlsErrorClass(data);
    if (kind === 'media' && !recovered) {
      recovered = true;
      hls.recoverMediaError();
      return;
    }
    hls.destroy();
    onFatal(hlsErrorText(kind, data.response?.code));
  };
}

async function attachHls(
  video: HTMLVideoElement,
  url: string,
  handlers: AttachHandlers,
  isCancelled: () => boolean,
): Promise<HlsType | null> {
  let Hls: typeof HlsType;
  try {
    Hls = await loadHls();
  } catch {
    return null;
  }
  if (isCancelled() || !Hls.isSupported()) return null;
  const hls = new Hls({ enableWorker: true });
  const onError = hlsErrorHandler(hls, handlers.onFatal);
  hls.on(Hls.Events.ERROR, (_event, data) => onError(data));
  hls.loadSource(url);
  hls.attachMedia(video);
  return hls;
}

class PlaybackFailure extends Error {}

async function bufferedObjectUrl(url: string, signal: AbortSignal): Promise<string> {
  const response = await fetch(url, { signal });
  if (!response.ok) throw new PlaybackFailure(hlsErrorText('network', response.status));
  const length = Number(response.headers.get('Content-Length') ?? '0');
  if (length > BUFFERED_VIDEO_LIMIT_BYTES) {
    void response.body?.cancel().catch(() => undefined);
    throw new PlaybackFailure(mediaElementErrorText(4));
  }
  return URL.createObjectURL(await response.blob());
}

/**
 * What the element loads for a plain file behind the media scheme: the same file from the
 * shell's stream endpoint (ranges, bounded memory, any size), or, when there is none, a copy
 * read into memory.
 */
async function playableAddress(
  url: string,
  signal: AbortSignal,
): Promise<{ src: string; inMemory: boolean }> {
  const base = await mediaStreamBase();
  const streamed = base === null ? null : mediaStreamUrl(url, base);
  if (streamed !== null) return { src: streamed, inMemory: false };
  return { src: await bufferedObjectUrl(url, signal), inMemory: true };
}

/** Gives `url` to the element the right way; `detach` stops everything and empties it. */
export function attachSource(
  video: HTMLVideoElement,
  url: string,
  handlers: AttachHandlers,
): AttachedSource {
  let cancelled = false;
  let hls: HlsType | null = null;
  let objectUrl: string | null = null;
  const abort = new AbortController();
  const attached: AttachedSource = {
    usesHls: false,
    detach() {
      cancelled = true;
      abort.abort();
      hls?.destroy();
      hls = null;
      video.removeAttribute('src');
      video.load();
      if (objectUrl) URL.revokeObjectURL(objectUrl);
    },
  };

  const route = chooseSourceRoute(url, hasMediaSource());
  if (route === 'direct') {
    video.src = url;
  } else if (route === 'stream') {
    playableAddress(url, abort.signal).then(
      ({ src, inMemory }) => {
        if (cancelled) {
          if (inMemory) URL.revokeObjectURL(src);
          return;
        }
        if (inMemory) objectUrl = src;
        video.src = src;
      },
      (error: unknown) => {
        if (cancelled) return;
        handlers.onFatal(
          error instanceof PlaybackFailure ? error.message : hlsErrorText('network'),
        );
      },
    );
  } else {
    attached.usesHls = true;
    void attachHls(video, url, handlers, () => cancelled).then((made) => {
      if (cancelled) {
        made?.destroy();
        return;
      }
      if (made) {
        hls = made;
      } else {
        attached.usesHls = false;
        video.src = url;
      }
    });
  }
  return attached;
}
