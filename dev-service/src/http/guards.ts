import type { FastifyReply, FastifyRequest, preHandlerAsyncHookHandler } from 'fastify';
import { effectiveMembership, isPlatformAdmin, type OrgMembership } from '../auth/identity.js';
import type { ServiceContext } from '../context.js';
import type { OrgRole, SignInSession, User } from '../store/types.js';
import { forbidden, MISSING_ORG_CONTEXT, unauthorized } from './errors.js';

/** Who is calling, established by `authenticate`. */
export interface Caller {
  user: User;
  session: SignInSession;
  /** Organization bound to the access token, with the caller's membership there. */
  org: OrgMembership | null;
}

declare module 'fastify' {
  interface FastifyRequest {
    caller: Caller | null;
  }
}

export function callerOf(request: FastifyRequest): Caller {
  if (!request.caller) throw new Error('route is missing the authenticate guard');
  return request.caller;
}

/** Caller of a route behind `requireOrgContext`. */
export function orgCallerOf(request: FastifyRequest): Caller & { org: OrgMembership } {
  const caller = callerOf(request);
  if (!caller.org) throw new Error('route is missing the organization guard');
  return caller as Caller & { org: OrgMembership };
}

function bearerToken(request: FastifyRequest): string | undefined {
  const header = request.headers.authorization;
  if (typeof header !== 'string') return undefined;
  const match = /^Bearer\s+(\S+)\s*$/i.exec(header);
  return match?.[1];
}

export interface Guards {
  /** 401 unless a live access token is presented. */
  authenticate: preHandlerAsyncHookHandler;
  /** 403 "Missing organization context" unless the token is bound to an organization. */
  requireOrgContext: preHandlerAsyncHookHandler;
  /** Role in the token's organization; implies the organization context. */
  requireOrgRole: (...roles: OrgRole[]) => preHandlerAsyncHookHandler;
  /** "edit" permission in the token's organization (owners always have it). */
  requireOrgEdit: preHandlerAsyncHookHandler;
  requirePlatformAdmin: preHandlerAsyncHookHandler;
}

export function createGuards(ctx: ServiceContext): Guards {
  const authenticate: preHandlerAsyncHookHandler = async (request: FastifyRequest) => {
    const token = bearerToken(request);
    if (!token) throw unauthorized('Missing access token');
    const check = ctx.sessions.checkAccess(token);
    if (!check.ok) {
      throw unauthorized(
        check.reason === 'expired' ? 'Access token expired' : 'Invalid access token',
      );
    }
    const orgId = check.record.orgId;
    // Membership is re-read on every call: after a removal the token no longer
    // carries the organization and organization routes answer as without context.
    const org = orgId === null ? null : (effectiveMembership(ctx.db, check.user, orgId) ?? null);
    request.caller = { user: check.user, session: check.session, org };
  };

  const requireOrgContext: preHandlerAsyncHookHandler = async (request: FastifyRequest) => {
    if (!callerOf(request).org) throw forbidden(MISSING_ORG_CONTEXT);
  };

  const requireOrgRole =
    (...roles: OrgRole[]): preHandlerAsyncHookHandler =>
    async (request: FastifyRequest, reply: FastifyReply) => {
      await requireOrgContext.call(request.server, request, reply);
      if (!roles.includes(orgCallerOf(request).org.role))
        throw forbidden('Insufficient role in this organization');
    };

  const requireOrgEdit: preHandlerAsyncHookHandler = async (
    request: FastifyRequest,
    reply: FastifyReply,
  ) => {
    await requireOrgContext.call(request.server, request, reply);
    const { org } = orgCallerOf(request);
    if (!org.isOwner && org.permission !== 'edit') throw forbidden('Edit permission required');
  };

  const requirePlatformAdmin: preHandlerAsyncHookHandler = async (request: FastifyRequest) => {
    if (!isPlatformAdmin(callerOf(request).user)) throw forbidden('Platform administrator only');
  };

  return { authenticate, requireOrgContext, requireOrgRole, requireOrgEdit, requirePlatformAdmin };
}

/**
 * Ownership check for resources that belong to one user: the owner, staff of
 * the resource's organization, or a platform administrator may touch it.
 */
export function assertOwnerOrStaff(caller: Caller, ownerId: string, resourceOrgId?: string): void {
  if (caller.user.id === ownerId || isPlatformAdmin(caller.user)) return;
  const org = caller.org;
  if (
    resourceOrgId !== undefined &&
    org !== null &&
    org.orgId === resourceOrgId &&
    (org.role === 'admin' || org.role === 'teacher')
  ) {
    return;
  }
  throw forbidden('You do not have access to this resource');
}
