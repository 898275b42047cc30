// Notifications: every user's inbox with its summary and preferences, and the staff side that
// broadcasts to groups of users and switches the service's automatic notifications on or off.
// Live delivery goes over the event stream at the service host's root, which is not a JSON call
// and so is not declared here; its event names are.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { isoInstant, paging, text } from './fields.js';

const ignored = z.unknown();

/** Also the order of the category select. */
export const NOTIFICATION_CATEGORIES = ['system', 'exam', 'score', 'marketing'] as const;
export const notificationCategory = z.enum(NOTIFICATION_CATEGORIES);
export type NotificationCategory = z.infer<typeof notificationCategory>;

export const notification = z.object({
  id: z.string(),
  title: z.string(),
  body: z.nullish(z.string()),
  category: notificationCategory,
  isRead: z.boolean(),
  createdAt: z.string(),
  /** An in-app route; the client follows it only when it is a plain path of its own. */
  actionUrl: z.nullish(z.string()),
});
export type Notification = z.infer<typeof notification>;

/** Names of the events the stream carries. */
export const STREAM_EVENTS = {
  notificationNew: 'notification.new',
  membershipChanged: 'membership:changed',
} as const;

/** Payload of `membership:changed`. */
export const membershipChange = z.object({
  orgId: z.optional(z.string()),
  action: z.string(),
  role: z.optional(z.enum(['admin', 'teacher', 'student'])),
});
export type MembershipChange = z.infer<typeof membershipChange>;

/** Query text of a boolean filter. */
const flag = z.pipe(
  z.enum(['true', 'false']),
  z.transform((value) => value === 'true'),
);

export const listNotifications = endpoint({
  method: 'GET',
  path: '/notifications',
  query: z.object({
    ...paging(20, 100),
    isRead: z.optional(flag),
    /** Contained, case-insensitively, in the title or the body. */
    search: z.optional(z.string()),
  }),
  /** Newest first. */
  response: z.array(notification),
});

export const notificationSummary = endpoint({
  method: 'GET',
  path: '/notifications/summary',
  response: z.object({ unread: z.int(), total: z.int() }),
});

export const markNotification = endpoint({
  method: 'PATCH',
  path: '/notifications/{id}',
  body: z.object({ isRead: z.boolean() }),
  response: ignored,
});

export const markAllNotificationsRead = endpoint({
  method: 'POST',
  path: '/notifications/read-all',
  response: z.object({ updated: z.int() }),
});

export const deleteNotification = endpoint({
  method: 'DELETE',
  path: '/notifications/{id}',
  response: ignored,
});

export const deleteAllNotifications = endpoint({
  method: 'DELETE',
  path: '/notifications',
  response: z.partial(z.object({ deleted: z.int() })),
});

export const notificationPreferences = z.object({
  desktopPush: z.boolean(),
  marketingEmail: z.boolean(),
});
export type NotificationPreferences = z.infer<typeof notificationPreferences>;

export const readNotificationPreferences = endpoint({
  method: 'GET',
  path: '/notifications/preferences',
  response: z.partial(notificationPreferences),
});

export const updateNotificationPreferences = endpoint({
  method: 'PUT',
  path: '/notifications/preferences',
  /** One key at a time in practice; any subset is accepted. */
  body: z
    .partial(notificationPreferences)
    .check(z.refine((value) => Object.keys(value).length > 0, 'Nothing to change')),
  response: ignored,
});

// Broadcasts.

export const ORG_ROLE_AUDIENCES = ['student', 'teacher', 'both'] as const;
export const PLATFORM_ROLE_AUDIENCES = ['user', 'admin'] as const;

const id = z.string().check(z.minLength(1));

export const broadcastAudience = z.discriminatedUnion('kind', [
  z.object({ kind: z.literal('role'), role: z.enum(ORG_ROLE_AUDIENCES) }),
  z.object({ kind: z.literal('platformRole'), platformRole: z.enum(PLATFORM_ROLE_AUDIENCES) }),
  z.object({ kind: z.literal('class'), classId: id }),
  z.object({ kind: z.literal('courseStudents'), courseId: id }),
  z.object({ kind: z.literal('courseTeachers'), courseId: id }),
  z.object({
    kind: z.literal('users'),
    userIds: z.array(id).check(z.minLength(1), z.maxLength(1000)),
  }),
]);
export type BroadcastAudience = z.infer<typeof broadcastAudience>;

export const TITLE_MAX = 500;
export const BODY_MAX = 10_000;

export const broadcastRequest = z.object({
  title: text().check(z.trim(), z.minLength(1, 'Title is required'), z.maxLength(TITLE_MAX)),
  body: z.optional(text().check(z.maxLength(BODY_MAX))),
  category: z._default(notificationCategory, 'system'),
  scope: z.enum(['org', 'platform']),
  /** An organization chosen explicitly; else the one of the caller's token. */
  orgId: z.optional(id),
  /** A full instant with its offset; absent: send at once. */
  sendAt: z.optional(isoInstant),
  audience: broadcastAudience,
});
export type BroadcastRequest = z.infer<typeof broadcastRequest>;

export const sentNotification = z.object({
  id: z.string(),
  title: z.string(),
  body: z.nullish(z.string()),
  category: notificationCategory,
  scope: z.optional(z.enum(['org', 'platform'])),
  orgId: z.nullish(z.string()),
  createdAt: z.string(),
  /** The instant it goes out; equal to `createdAt` unless scheduled. */
  sendAt: z.nullish(z.string()),
  status: z.optional(z.enum(['scheduled', 'sent'])),
  /** How many users received it; 0 while scheduled. */
  recipientCount: z.optional(z.int()),
  metadata: z.optional(z.object({ audience: z.optional(broadcastAudience) })),
});
export type SentNotification = z.infer<typeof sentNotification>;

export const sendBroadcast = endpoint({
  method: 'POST',
  path: '/admin/notifications',
  body: broadcastRequest,
  response: sentNotification,
});

export const listSentNotifications = endpoint({
  method: 'GET',
  path: '/admin/notifications',
  query: z.object({
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 20),
  }),
  /** Newest first. */
  response: z.array(sentNotification),
});

// Automatic notifications.

export const NOTIFICATION_EVENT_KINDS = [
  'account.requested',
  'account.created',
  'account.approved',
  'account.rejected',
  'password.changed',
  'enrollment.granted',
  'exam_scheduled',
  'attempt_submitted',
  'score_available',
  'attempt_request_created',
  'attempt_request_decided',
  'review_request_decided',
  'quiz_request_created',
  'quiz_request_decided',
] as const;
export type NotificationEventKind = (typeof NOTIFICATION_EVENT_KINDS)[number];

export const notificationEventSetting = z.object({
  /** Open: a kind the client has no label for is shown by its raw name. */
  eventKind: z.string(),
  enabled: z.boolean(),
});
export type NotificationEventSetting = z.infer<typeof notificationEventSetting>;

export const listNotificationEvents = endpoint({
  method: 'GET',
  path: '/admin/notification-events',
  response: z.array(notificationEventSetting),
});

export const updateNotificationEvent = endpoint({
  method: 'PUT',
  path: '/admin/notification-events',
  body: z.object({ eventKind: z.string().check(z.minLength(1)), enabled: z.boolean() }),
  response: ignored,
});
