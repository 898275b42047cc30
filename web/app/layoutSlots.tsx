import { useEffect } from 'react';
import type { LayoutSlots } from '../core/frame';
// Imported by file, not through the video index, so the player stays out of the first bundle.
import { useDailyAppOpenReport } from '../learning/video/dailyOpen';
import { NotificationBell } from '../notifications/bell/NotificationBell';
import { useMembershipWatcher } from '../notifications/membership/useMembershipWatcher';
import { startNotificationStream } from '../notifications/stream';

// Background work that follows the session while a layout is shown. Each hook is a slot for
// the feature that owns it; both layouts mount this component exactly once.

/** Reacts to the live `membership:changed` event (roles or organizations changed). */
function useMembershipChangeHandler(): void {
  useMembershipWatcher();
}

function LayoutBackgroundTasks() {
  // The stream is one for the whole run: starting it again from another layout does nothing,
  // and it follows the session (sign-out closes it) by itself.
  useEffect(startNotificationStream, []);
  useMembershipChangeHandler();
  useDailyAppOpenReport();
  return null;
}

export const layoutSlots: LayoutSlots = {
  BackgroundTasks: LayoutBackgroundTasks,
  NotificationBell,
};
