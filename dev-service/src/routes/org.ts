import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { envelope } from '../http/envelope.js';
import { orgCallerOf, type Guards } from '../http/guards.js';

export function registerOrgRoutes(api: FastifyInstance, ctx: ServiceContext, guards: Guards): void {
  const { db } = ctx;

  /** Smallest organization-scoped call: lets the client's context recovery be exercised. */
  api.get(
    '/org/summary',
    { preHandler: [guards.authenticate, guards.requireOrgContext] },
    async (request) => {
      const { org } = orgCallerOf(request);
      return envelope({
        orgId: org.orgId,
        name: org.name,
        slug: org.slug,
        memberCount: db.membersOf(org.orgId).length,
        role: org.role,
      });
    },
  );
}
