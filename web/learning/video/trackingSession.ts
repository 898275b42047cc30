import { useMemo } from 'react';
import { contentEvent } from '../../core/contract/analytics';
import { sendBackgroundReport } from './backgroundReport';

export type ContentEventType = 'app_opened' | 'video_view' | 'video_completed';

export interface TrackingTarget {
  mediaId?: string | null;
  lectureId?: string | null;
}

export interface ContentEvent {
  eventType: ContentEventType;
  sessionId: string;
  mediaId?: string;
  lectureId?: string;
}

/** Posts an analytics event; the answer is not read and a failure is dropped. */
export function sendContentEvent(event: ContentEvent): void {
  sendBackgroundReport(contentEvent, { body: event }).catch(() => undefined);
}

export function trackingKey(target: TrackingTarget | null | undefined): string | null {
  if (!target) return null;
  return `${target.mediaId ?? ''}|${target.lectureId ?? ''}`;
}

export function newTrackingSessionId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') {
    try {
      return crypto.randomUUID();
    } catch {
      // not a secure context: fall through
    }
  }
  const tail = Array.from({ length: 12 }, () => Math.floor(Math.random() * 36).toString(36));
  return `fallback-${Date.now().toString(36)}-${tail.join('')}`;
}

/** One viewing of one video: each analytics event is counted at most once per session. */
export class VideoTrackingSession {
  private viewed = false;
  private completed = false;

  constructor(
    readonly target: TrackingTarget,
    readonly sessionId: string = newTrackingSessionId(),
    private readonly send: (event: ContentEvent) => void = sendContentEvent,
  ) {}

  private event(eventType: ContentEventType): ContentEvent {
    const event: ContentEvent = { eventType, sessionId: this.sessionId };
    if (this.target.mediaId) event.mediaId = this.target.mediaId;
    if (this.target.lectureId) event.lectureId = this.target.lectureId;
    return event;
  }

  trackView(): void {
    if (this.viewed) return;
    this.viewed = true;
    this.send(this.event('video_view'));
  }

  trackCompleted(): void {
    if (this.completed) return;
    this.completed = true;
    this.send(this.event('video_completed'));
  }
}

/** A fresh session whenever the source or the target changes; none without both. */
export function useVideoTrackingSession(
  sourceUrl: string | null | undefined,
  target: TrackingTarget | null | undefined,
): VideoTrackingSession | null {
  const key = trackingKey(target);
  const mediaId = target?.mediaId ?? null;
  const lectureId = target?.lectureId ?? null;
  return useMemo(
    () => (sourceUrl && key !== null ? new VideoTrackingSession({ mediaId, lectureId }) : null),
    [sourceUrl, key, mediaId, lectureId],
  );
}
