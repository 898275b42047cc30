import { call } from '../core/api/call';

// Every notification query sits under one prefix, so a single invalidation refreshes the badge,
// the pop-over, the inbox, the home widgets and the preferences together.
export const notificationKeys = {
  all: ['notifications'] as const,
  summary: ['notifications', 'summary'] as const,
  bellPreview: ['notifications', 'bell-preview'] as const,
  inbox: ['notifications', 'inbox'] as const,
  home: ['notifications', 'home'] as const,
  preferences: ['notifications', 'preferences'] as const,
};

/** The unread and total counts; the bell shows no badge when they fail, so no retry. */
export const summaryQuery = {
  queryKey: notificationKeys.summary,
  // The declaration loads with the first call, so the bell stays light on the first screen.
  queryFn: async ({ signal }: { signal: AbortSignal }) => {
    const { notificationSummary } = await import('../core/contract/notifications');
    return call(notificationSummary, { signal });
  },
  retry: false,
} as const;
