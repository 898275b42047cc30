import type { ComponentType } from 'react';

/**
 * Pieces that features put into both layouts. The composition root fills them, since the
 * frame may not import features.
 */
export interface LayoutSlots {
  /**
   * Mounted once by whichever layout is shown: the place for background work that follows the
   * session, such as reacting to membership changes and the daily app-open report.
   */
  BackgroundTasks?: ComponentType;
  /** The notification bell in the header. */
  NotificationBell?: ComponentType;
}
