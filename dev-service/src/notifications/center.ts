// Every user's notifications, the streams that carry new ones live, and broadcasts to groups of
// users. A notification belongs to one user and remembers the organization it came from (none for
// the platform's own); a broadcast becomes one notification per member of its audience, at once or
// when the service's clock reaches its instant.
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { newId } from '../security/tokens.js';
import type { User } from '../store/types.js';
import {
  NOTIFICATION_EVENT_KINDS,
  STREAM_EVENTS,
  type BroadcastAudience,
  type MembershipChange,
  type Notification,
  type NotificationCategory,
  type NotificationPreferences,
  type SentNotification,
} from '../../../web/core/contract/notifications.js';

export interface StoredNotification {
  id: string;
  userId: string;
  orgId: string | null;
  title: string;
  body: string | null;
  category: NotificationCategory;
  actionUrl: string | null;
  isRead: boolean;
  createdAt: number;
  /** The broadcast it was fanned out from, if any. */
  broadcastId: string | null;
}

export interface Broadcast {
  id: string;
  senderId: string;
  scope: 'org' | 'platform';
  orgId: string | null;
  title: string;
  body: string | null;
  category: NotificationCategory;
  audience: BroadcastAudience;
  createdAt: number;
  sendAt: number;
  /** Filled when it goes out; until then the audience is resolved again at the instant. */
  recipients: string[] | null;
}

export interface NewNotification {
  title: string;
  body?: string | null;
  category?: NotificationCategory;
  actionUrl?: string | null;
  orgId?: string | null;
}

/** One open event stream: the user it speaks to and how to write to it. */
export interface StreamClient {
  userId: string;
  send(event: string, data: unknown): void;
  close(): void;
}

const DEFAULT_PREFERENCES: NotificationPreferences = { desktopPush: true, marketingEmail: false };

/** Where the automatic switches of the platform itself are kept (organizations use their id). */
export const PLATFORM_KEY = 'platform';

/** Classes are another part's records; until one answers, a class audience is unknown. */
export type ClassMembers = (orgId: string, classId: string) => string[] | undefined;

export type AudienceOutcome = { ok: true; userIds: string[] } | { ok: false; missing: string };

export class NotificationCenter {
  private readonly notifications: StoredNotification[] = [];
  private readonly broadcasts: Broadcast[] = [];
  private readonly preferences = new Map<string, NotificationPreferences>();
  /** Keyed by organization id or `PLATFORM_KEY`; a kind absent from the map is on. */
  private readonly switches = new Map<string, Map<string, boolean>>();
  private readonly streams = new Set<StreamClient>();
  private timer: NodeJS.Timeout | null = null;
  classMembers: ClassMembers = () => undefined;
  /** Status the stream answers with while a test simulates an outage; null: it works. */
  outage: number | null = null;

  constructor(private readonly ctx: ServiceContext) {}

  /** Checks for scheduled broadcasts every second of real time, against the service's clock. */
  start(): void {
    if (this.timer) return;
    this.timer = setInterval(() => this.deliverDue(), 1000);
    this.timer.unref();
  }

  stop(): void {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
    for (const stream of [...this.streams]) stream.close();
    this.streams.clear();
  }

  // Inbox.

  /** Newest first. */
  inbox(userId: string): StoredNotification[] {
    this.deliverDue();
    return this.notifications
      .filter((n) => n.userId === userId)
      .sort((a, b) => b.createdAt - a.createdAt || (a.id < b.id ? 1 : -1));
  }

  find(userId: string, id: string): StoredNotification | undefined {
    return this.notifications.find((n) => n.id === id && n.userId === userId);
  }

  remove(userId: string, predicate: (n: StoredNotification) => boolean): number {
    let removed = 0;
    for (let i = this.notifications.length - 1; i >= 0; i--) {
      const n = this.notifications[i]!;
      if (n.userId === userId && predicate(n)) {
        this.notifications.splice(i, 1);
        removed++;
      }
    }
    return removed;
  }

  preferencesOf(userId: string): NotificationPreferences {
    return { ...(this.preferences.get(userId) ?? DEFAULT_PREFERENCES) };
  }

  setPreferences(userId: string, change: Partial<NotificationPreferences>): void {
    this.preferences.set(userId, { ...this.preferencesOf(userId), ...change });
  }

  /** Stores a notification for one user and pushes it to the user's open streams. */
  notify(userId: string, input: NewNotification, broadcastId: string | null = null) {
    const stored: StoredNotification = {
      id: newId(),
      userId,
      orgId: input.orgId ?? null,
      title: input.title,
      body: input.body ?? null,
      category: input.category ?? 'system',
      actionUrl: input.actionUrl ?? null,
      isRead: false,
      createdAt: this.ctx.clock.now(),
      broadcastId,
    };
    this.notifications.push(stored);
    // Turning in-app notifications off keeps the inbox but stops the live push.
    if (this.preferencesOf(userId).desktopPush) {
      this.push(userId, STREAM_EVENTS.notificationNew, toWire(stored));
    }
    return stored;
  }

  /**
   * An automatic notification of one kind: sent unless the organization it concerns (or, without
   * one, the platform) has switched that kind off.
   */
  notifyAutomatic(kind: string, userId: string, input: NewNotification): StoredNotification | null {
    if (!this.isEnabled(input.orgId ?? PLATFORM_KEY, kind)) return null;
    return this.notify(userId, input);
  }

  /** Tells a user's open streams that their membership of an organization changed. */
  membershipChanged(userId: string, change: MembershipChange): void {
    this.push(userId, STREAM_EVENTS.membershipChanged, change);
  }

  // Automatic switches.

  eventSettings(key: string): { eventKind: string; enabled: boolean }[] {
    const stored = this.switches.get(key);
    return NOTIFICATION_EVENT_KINDS.map((eventKind) => ({
      eventKind,
      enabled: stored?.get(eventKind) ?? true,
    }));
  }

  isEnabled(key: string, kind: string): boolean {
    return this.switches.get(key)?.get(kind) ?? true;
  }

  setEnabled(key: string, kind: string, enabled: boolean): void {
    let stored = this.switches.get(key);
    if (!stored) this.switches.set(key, (stored = new Map()));
    stored.set(kind, enabled);
  }

  // Streams.

  attach(stream: StreamClient): () => void {
    this.streams.add(stream);
    return () => this.streams.delete(stream);
  }

  /** Ends every open stream, as a failing upstream would. */
  dropStreams(): void {
    for (const stream of [...this.streams]) stream.close();
    this.streams.clear();
  }

  openStreams(userId: string): number {
    return [...this.streams].filter((s) => s.userId === userId).length;
  }

  private push(userId: string, event: string, data: unknown): void {
    for (const stream of this.streams) if (stream.userId === userId) stream.send(event, data);
  }

  // Broadcasts.

  /** Who an audience reaches right now; an unknown class or course is reported, not guessed. */
  resolveAudience(orgId: string | null, audience: BroadcastAudience): AudienceOutcome {
    const { db } = this.ctx;
    const reachable = (user: User | undefined): user is User =>
      user !== undefined && user.status !== 'suspended';
    const members = (roles: string[]) =>
      orgId === null
        ? []
        : db
            .membersOf(orgId)
            .filter((m) => roles.includes(m.role))
            .map((m) => m.userId);
    const liveCourse = (courseId: string) => {
      const course = db.learning.courses.get(courseId);
      return course && course.orgId === orgId && course.deletedAt === null ? course : undefined;
    };
    let ids: string[];
    switch (audience.kind) {
      case 'platformRole':
        ids = [...db.users.values()]
          .filter((u) =>
            audience.platformRole === 'admin'
              ? u.platformRole === 'admin'
              : u.platformRole === null,
          )
          .map((u) => u.id);
        break;
      case 'role':
        ids = members(audience.role === 'both' ? ['student', 'teacher'] : [audience.role]);
        break;
      case 'class': {
        const found = orgId === null ? undefined : this.classMembers(orgId, audience.classId);
        if (!found) return { ok: false, missing: 'Class not found' };
        ids = found;
        break;
      }
      case 'courseStudents': {
        if (!liveCourse(audience.courseId)) return { ok: false, missing: 'Course not found' };
        ids = db.learning.enrollments
          .filter((e) => e.courseId === audience.courseId && e.status !== 'revoked')
          .map((e) => e.userId);
        break;
      }
      case 'courseTeachers': {
        const course = liveCourse(audience.courseId);
        if (!course) return { ok: false, missing: 'Course not found' };
        ids = course.instructorId ? [course.instructorId] : [];
        break;
      }
      case 'users': {
        const outside = audience.userIds.filter(
          (id) => orgId === null || !db.membership(id, orgId)?.active,
        );
        if (outside.length > 0)
          return { ok: false, missing: 'User not found in this organization' };
        ids = audience.userIds;
        break;
      }
    }
    // Members of the organization only, each once, never a suspended account.
    const unique = [...new Set(ids)].filter((id) => {
      if (orgId !== null && audience.kind !== 'platformRole' && !db.membership(id, orgId)?.active)
        return false;
      return reachable(db.users.get(id));
    });
    return { ok: true, userIds: unique };
  }

  /** Records a broadcast; it goes out now unless its instant is still ahead of the clock. */
  broadcast(input: Omit<Broadcast, 'id' | 'createdAt' | 'recipients'>): Broadcast {
    const record: Broadcast = {
      ...input,
      id: newId(),
      createdAt: this.ctx.clock.now(),
      recipients: null,
    };
    this.broadcasts.push(record);
    this.deliverDue();
    return record;
  }

  sent(filter: (b: Broadcast) => boolean, limit: number): Broadcast[] {
    this.deliverDue();
    return this.broadcasts
      .filter(filter)
      .sort((a, b) => b.createdAt - a.createdAt)
      .slice(0, limit);
  }

  /** Sends every broadcast whose instant has come. */
  deliverDue(): void {
    const now = this.ctx.clock.now();
    for (const b of this.broadcasts) {
      if (b.recipients !== null || b.sendAt > now) continue;
      const outcome = this.resolveAudience(b.orgId, b.audience);
      b.recipients = outcome.ok ? outcome.userIds : [];
      for (const userId of b.recipients) {
        this.notify(
          userId,
          { title: b.title, body: b.body, category: b.category, orgId: b.orgId },
          b.id,
        );
      }
    }
  }
}

export function toWire(n: StoredNotification): Notification {
  return {
    id: n.id,
    title: n.title,
    body: n.body,
    category: n.category,
    isRead: n.isRead,
    createdAt: iso(n.createdAt),
    actionUrl: n.actionUrl,
  };
}

export function sentToWire(b: Broadcast): SentNotification {
  return {
    id: b.id,
    title: b.title,
    body: b.body,
    category: b.category,
    scope: b.scope,
    orgId: b.orgId,
    createdAt: iso(b.createdAt),
    sendAt: iso(b.sendAt),
    status: b.recipients === null ? 'scheduled' : 'sent',
    recipientCount: b.recipients?.length ?? 0,
    metadata: { audience: b.audience },
  };
}
