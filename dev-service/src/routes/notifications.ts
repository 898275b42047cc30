// Notifications: the caller's own inbox and preferences, broadcasts by staff, the automatic
// switches, and the live event stream at the host's root (an EventSource cannot send headers, so
// the stream takes its token in the query).
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { z } from 'zod';
import { effectiveMembership, isPlatformAdmin } from '../auth/identity.js';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { route } from '../http/contract.js';
import { envelope } from '../http/envelope.js';
import { badRequest, forbidden, notFound, ServiceError, unauthorized } from '../http/errors.js';
import { callerOf, type Caller, type Guards } from '../http/guards.js';
import type { NotificationCenter } from '../notifications/center.js';
import { PLATFORM_KEY, sentToWire, toWire, type Broadcast } from '../notifications/center.js';
import {
  deleteAllNotifications,
  deleteNotification,
  listNotificationEvents,
  listNotifications,
  listSentNotifications,
  markAllNotificationsRead,
  markNotification,
  NOTIFICATION_EVENT_KINDS,
  notificationSummary,
  readNotificationPreferences,
  sendBroadcast,
  updateNotificationEvent,
  updateNotificationPreferences,
} from '../../../web/core/contract/notifications.js';

export const NOTIFICATION_MESSAGES = {
  notFound: 'Notification not found',
  notSender: 'Only organization staff and platform administrators send notifications',
  platformOnly: 'Only platform administrators send to the whole platform',
  notYourOrg: 'You may not send to this organization',
  orgRequired: 'Organization is required',
  orgNotFound: 'Organization not found',
  audienceScope: 'Audience does not fit the scope',
  switchesForbidden: 'Only organization owners and platform administrators switch notifications',
  unknownKind: 'Unknown notification kind',
} as const;

/** Seconds between comments that keep idle streams open through proxies. */
const KEEP_ALIVE_MS = 25_000;

export function registerNotificationRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  center: NotificationCenter,
): void {
  const signedIn = [guards.authenticate];
  const me = (request: FastifyRequest) => callerOf(request).user.id;

  route(api, listNotifications, signedIn, ({ request, query }) => {
    const needle = query.search?.trim().toLowerCase() ?? '';
    const matches = center
      .inbox(me(request))
      .filter((n) => query.isRead === undefined || n.isRead === query.isRead)
      .filter(
        (n) =>
          needle === '' ||
          n.title.toLowerCase().includes(needle) ||
          (n.body ?? '').toLowerCase().includes(needle),
      );
    const start = (query.page - 1) * query.limit;
    return matches.slice(start, start + query.limit).map(toWire);
  });

  route(api, notificationSummary, signedIn, ({ request }) => {
    const inbox = center.inbox(me(request));
    return { unread: inbox.filter((n) => !n.isRead).length, total: inbox.length };
  });

  route(api, markAllNotificationsRead, signedIn, ({ request }) => {
    let updated = 0;
    for (const n of center.inbox(me(request))) {
      if (!n.isRead) {
        n.isRead = true;
        updated++;
      }
    }
    return { updated };
  });

  route(api, readNotificationPreferences, signedIn, ({ request }) =>
    center.preferencesOf(me(request)),
  );

  route(api, updateNotificationPreferences, signedIn, ({ request, body }) => {
    center.setPreferences(me(request), body);
    return center.preferencesOf(me(request));
  });

  route(api, markNotification, signedIn, ({ request, params, body }) => {
    const found = center.find(me(request), params.id!);
    if (!found) throw notFound(NOTIFICATION_MESSAGES.notFound);
    found.isRead = body.isRead;
    return toWire(found);
  });

  route(api, deleteNotification, signedIn, ({ request, params }) => {
    const id = params.id!;
    if (center.remove(me(request), (n) => n.id === id) === 0)
      throw notFound(NOTIFICATION_MESSAGES.notFound);
    return { id };
  });

  route(api, deleteAllNotifications, signedIn, ({ request }) => ({
    deleted: center.remove(me(request), () => true),
  }));

  // Broadcasts.

  /** The organization a broadcast goes to, once the caller may send there. */
  const targetOrg = (caller: Caller, requested: string | undefined): string => {
    const orgId = requested ?? caller.org?.orgId;
    if (!orgId) throw badRequest(NOTIFICATION_MESSAGES.orgRequired);
    if (!ctx.db.organizations.has(orgId)) {
      throw isPlatformAdmin(caller.user)
        ? notFound(NOTIFICATION_MESSAGES.orgNotFound)
        : forbidden(NOTIFICATION_MESSAGES.notYourOrg);
    }
    if (isPlatformAdmin(caller.user)) return orgId;
    const membership = effectiveMembership(ctx.db, caller.user, orgId);
    if (!membership || membership.role === 'student')
      throw forbidden(NOTIFICATION_MESSAGES.notYourOrg);
    return orgId;
  };

  const isSender = (caller: Caller) =>
    isPlatformAdmin(caller.user) ||
    caller.org?.role === 'admin' ||
    caller.org?.role === 'teacher' ||
    // A teacher whose current space is elsewhere may still send to an organization taught in.
    ctx.db.membershipsOf(caller.user.id).some((m) => m.role !== 'student');

  route(api, sendBroadcast, signedIn, async ({ request, body, reply }) => {
    const caller = callerOf(request);
    if (!isSender(caller)) throw forbidden(NOTIFICATION_MESSAGES.notSender);
    const platformAudience = body.audience.kind === 'platformRole';
    let orgId: string | null;
    if (body.scope === 'platform') {
      if (!isPlatformAdmin(caller.user)) throw forbidden(NOTIFICATION_MESSAGES.platformOnly);
      if (!platformAudience) throw badRequest(NOTIFICATION_MESSAGES.audienceScope);
      orgId = null;
    } else {
      if (platformAudience) throw badRequest(NOTIFICATION_MESSAGES.audienceScope);
      orgId = targetOrg(caller, body.orgId);
    }
    const now = ctx.clock.now();
    // Checked now so that a class or course that does not exist is refused, not silently empty.
    const outcome = center.resolveAudience(orgId, body.audience);
    if (!outcome.ok) throw notFound(outcome.missing);
    const record = center.broadcast({
      senderId: caller.user.id,
      scope: body.scope,
      orgId,
      title: body.title,
      body: body.body?.trim() ? body.body : null,
      category: body.category,
      audience: body.audience,
      sendAt: body.sendAt ? Math.max(now, Date.parse(body.sendAt)) : now,
    });
    reply.status(201);
    return sentToWire(record);
  });

  route(api, listSentNotifications, signedIn, ({ request, query }) => {
    const caller = callerOf(request);
    let mine: (b: Broadcast) => boolean;
    if (caller.org?.role === 'admin') {
      const orgId = caller.org.orgId;
      mine = (b) => b.orgId === orgId;
    } else if (isPlatformAdmin(caller.user)) {
      mine = (b) => b.scope === 'platform' || b.senderId === caller.user.id;
    } else if (isSender(caller)) {
      mine = (b) => b.senderId === caller.user.id;
    } else {
      throw forbidden(NOTIFICATION_MESSAGES.notSender);
    }
    return center.sent(mine, query.limit).map(sentToWire);
  });

  // Automatic switches: an owner's apply to the organization, a platform administrator's outside
  // any organization to the platform itself.
  const switchKey = (request: FastifyRequest): string => {
    const caller = callerOf(request);
    if (caller.org?.role === 'admin') return caller.org.orgId;
    if (!caller.org && isPlatformAdmin(caller.user)) return PLATFORM_KEY;
    throw forbidden(NOTIFICATION_MESSAGES.switchesForbidden);
  };

  route(api, listNotificationEvents, signedIn, ({ request }) =>
    center.eventSettings(switchKey(request)),
  );

  route(api, updateNotificationEvent, signedIn, ({ request, body }) => {
    const key = switchKey(request);
    if (!(NOTIFICATION_EVENT_KINDS as readonly string[]).includes(body.eventKind))
      throw badRequest(NOTIFICATION_MESSAGES.unknownKind);
    center.setEnabled(key, body.eventKind, body.enabled);
    return { eventKind: body.eventKind, enabled: body.enabled };
  });
}

const streamQuery = z.object({ token: z.string().optional(), orgId: z.string().optional() });

/** The live stream, at the host's root. */
export function registerNotificationStream(
  app: FastifyInstance,
  ctx: ServiceContext,
  center: NotificationCenter,
): void {
  app.get('/sse', async (request, reply) => {
    if (center.outage !== null) {
      throw new ServiceError(center.outage, 'ServiceUnavailable', 'Stream is unavailable');
    }
    const query = parseInput(streamQuery, request.query);
    if (!query.token) throw unauthorized('Missing access token');
    const check = ctx.sessions.checkAccess(query.token);
    if (!check.ok) {
      throw unauthorized(
        check.reason === 'expired' ? 'Access token expired' : 'Invalid access token',
      );
    }
    if (query.orgId && !effectiveMembership(ctx.db, check.user, query.orgId)) {
      throw forbidden('You are not a member of this organization');
    }

    // Headers set by the hooks (CORS above all) would be lost once the reply is taken over.
    const raw = reply.raw;
    for (const [name, value] of Object.entries(reply.getHeaders())) {
      if (value !== undefined) raw.setHeader(name, value as string | number | string[]);
    }
    reply.hijack();
    raw.writeHead(200, {
      'content-type': 'text/event-stream; charset=utf-8',
      'cache-control': 'no-cache, no-transform',
      connection: 'keep-alive',
      'x-accel-buffering': 'no',
    });
    raw.write(': connected\n\n');

    let detach = () => {};
    const keepAlive = setInterval(() => raw.write(': keep-alive\n\n'), KEEP_ALIVE_MS);
    keepAlive.unref();
    const finish = () => {
      clearInterval(keepAlive);
      detach();
    };
    detach = center.attach({
      userId: check.user.id,
      send: (event, data) => raw.write(`event: ${event}\ndata: ${JSON.stringify(data)}\n\n`),
      close: () => {
        finish();
        raw.end();
      },
    });
    request.raw.on('close', finish);
  });
}

const streamsQuery = z.object({ userId: z.string().min(1) });

const outageBody = z.object({ status: z.union([z.literal(502), z.literal(503)]).nullable() });

/** Lets tests take the stream down (open streams are cut, new ones refused) and bring it back. */
export function registerNotificationDevRoutes(dev: FastifyInstance, center: NotificationCenter) {
  dev.put('/notifications/stream', async (request) => {
    const { status } = parseInput(outageBody, request.body);
    center.outage = status;
    if (status !== null) center.dropStreams();
    return envelope({ status });
  });

  // A client that cannot watch its own network (a native window under automation) learns here
  // when its stream is listening, so nothing is sent before it can arrive.
  dev.get('/notifications/streams', async (request) => {
    const { userId } = parseInput(streamsQuery, request.query);
    return envelope({ open: center.openStreams(userId) });
  });
}
