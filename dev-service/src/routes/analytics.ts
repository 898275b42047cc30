import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { callerOf, type Guards } from '../http/guards.js';
import { contentEvent } from '../../../web/core/contract/analytics.js';

export function registerAnalyticsRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const { learning } = ctx.db;

  // The client derives the daily open's session id from user, organization
  // and day, and a view's from its playback session, so a repeat is the same
  // event: it is acknowledged but counted once.
  route(api, contentEvent, [guards.authenticate], ({ request, body, reply }) => {
    const caller = callerOf(request);
    const mediaId = body.mediaId ?? null;
    const repeat = learning.contentEvents.some(
      (e) =>
        e.userId === caller.user.id &&
        e.eventType === body.eventType &&
        e.sessionId === body.sessionId &&
        e.mediaId === mediaId,
    );
    if (!repeat) {
      learning.contentEvents.push({
        userId: caller.user.id,
        orgId: caller.org?.orgId ?? null,
        eventType: body.eventType,
        sessionId: body.sessionId,
        mediaId,
        lectureId: body.lectureId ?? null,
        at: ctx.clock.now(),
      });
      reply.status(201);
    }
    return { recorded: !repeat };
  });
}
