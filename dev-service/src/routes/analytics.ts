import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { callerOf, type Guards } from '../http/guards.js';

const eventBody = z.object({
  eventType: z.enum(['app_opened', 'video_view', 'video_completed']),
  sessionId: z.string().trim().min(1).max(100),
  mediaId: z.string().max(100).nullish(),
  lectureId: z.string().max(100).nullish(),
});

export function registerAnalyticsRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const { learning } = ctx.db;

  // The client derives the daily open's session id from user, organization
  // and day, and a view's from its playback session, so a repeat is the same
  // event: it is acknowledged but counted once.
  api.post(
    '/analytics/content-events',
    { preHandler: guards.authenticate },
    async (request, reply) => {
      const caller = callerOf(request);
      const body = parseInput(eventBody, request.body);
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
      return envelope({ recorded: !repeat });
    },
  );
}
