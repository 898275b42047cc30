import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { orgSummary } from '../../../web/core/contract/session.js';

export function registerOrgRoutes(api: FastifyInstance, ctx: ServiceContext, guards: Guards): void {
  const { db } = ctx;

  /** Smallest organization-scoped call: lets the client's context recovery be exercised. */
  route(api, orgSummary, [guards.authenticate, guards.requireOrgContext], ({ request }) => {
    const { org } = orgCallerOf(request);
    return {
      orgId: org.orgId,
      name: org.name,
      slug: org.slug,
      memberCount: db.membersOf(org.orgId).length,
      role: org.role,
    };
  });
}
