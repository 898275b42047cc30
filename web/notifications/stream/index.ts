import { refreshAccessToken } from '../../core/api/tokenRefresh';
import { getServiceBaseUrl } from '../../core/api/transport';
import { sessionStore } from '../../core/session/SessionStore';
import { NotificationStream } from './NotificationStream';

export { NotificationStream, backoffSchedule, streamUrl, streamOrgId } from './NotificationStream';

/**
 * The stream's event names. The contract declares them too; they are repeated here because the
 * bell and the stream are on every first screen and the contract's schemas need not be.
 */
export const EVENTS = {
  notificationNew: 'notification.new',
  membershipChanged: 'membership:changed',
} as const;

/** The stream of this run; the layouts start it and it then follows the session by itself. */
export const notificationStream = new NotificationStream({
  getSession: () => sessionStore.get(),
  getSpace: () => sessionStore.getSpace(),
  subscribeSession: (listener) => sessionStore.subscribe(listener),
  refresh: refreshAccessToken,
  baseUrl: getServiceBaseUrl,
  createSource: (url) => new EventSource(url),
  setTimer: (run, ms) => setTimeout(run, ms),
  clearTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
});

/** Starts the stream where the engine has one (test documents do not). */
export function startNotificationStream(): void {
  if (typeof EventSource === 'undefined') return;
  notificationStream.start();
}
