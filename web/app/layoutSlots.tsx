import type { LayoutSlots } from '../core/frame';
// Imported by file, not through the video index, so the player stays out of the first bundle.
import { useDailyAppOpenReport } from '../learning/video/dailyOpen';

// Background work that follows the session while a layout is shown. Each hook is a slot for
// the feature that owns it; both layouts mount this component exactly once.

/** Reacts to the live `membership:changed` event (roles or organizations changed). */
function useMembershipChangeHandler(): void {}

function LayoutBackgroundTasks() {
  useMembershipChangeHandler();
  useDailyAppOpenReport();
  return null;
}

export const layoutSlots: LayoutSlots = {
  BackgroundTasks: LayoutBackgroundTasks,
  // The notification bell takes this place in both headers once it exists.
  NotificationBell: undefined,
};
