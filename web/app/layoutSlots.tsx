import type { LayoutSlots } from '../core/frame';

// Background work that follows the session while a layout is shown. Each hook is a slot for
// the feature that owns it; both layouts mount this component exactly once.

/** Reacts to the live `membership:changed` event (roles or organizations changed). */
function useMembershipChangeHandler(): void {}

/** Reports the first opening of the app each day. */
function useDailyAppOpenReport(): void {}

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
