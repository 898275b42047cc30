// Video playback with watch progress, and the analytics events that go with it.
export { VideoPlayer, mediaAddress, type VideoPlayerProps } from './VideoPlayer';
export type { VideoProgressInput } from './NativeVideoPlayer';
export {
  VideoTrackingSession,
  useVideoTrackingSession,
  sendContentEvent,
  type TrackingTarget,
  type ContentEvent,
  type ContentEventType,
} from './trackingSession';
export { useDailyAppOpenReport, reportAppOpened, VISIT_KEY } from './dailyOpen';
export {
  fetchPlayback,
  playbackQueryKey,
  type PlaybackRecord,
  type PlayerChoice,
} from './playback';
export {
  sendVideoProgress,
  type VideoProgressBody,
  type VideoProgressAnswer,
} from './progressReport';
export { COMPLETION_RATIO, PROGRESS_REPORT_INTERVAL_MS } from './watchTracker';
export { loadHls } from './loadHls';
