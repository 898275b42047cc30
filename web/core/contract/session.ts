// The session's own calls: profile, context switch, token refresh, linked learner, sign-out.
// The page's core uses these on every start, so they stay small.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { deviceFields, text } from './fields.js';

export const role = z.enum(['admin', 'teacher', 'student']);
const permission = z.enum(['edit', 'view']);

export const orgMembership = z.object({
  orgId: z.string(),
  name: z.string(),
  slug: z.string(),
  role,
  permission,
  isOwner: z.boolean(),
});

export const personalSpace = z.object({
  active: z.boolean(),
  orgId: z.string(),
  orgName: z.string(),
  orgSlug: z.string(),
});

export const workspaceEntry = z.extend(personalSpace, {
  isOwner: z.boolean(),
  permission,
  role,
});

export const spaceList = z.object({
  platform: z.boolean(),
  personal: z.nullable(personalSpace),
  workspaces: z.array(workspaceEntry),
});

/** The user inside a session; fields beyond these are kept as the service sent them. */
export const sessionUser = z.looseObject({
  id: z.string(),
  email: z.string(),
  role,
  platformRole: z.nullish(z.string()),
  org: z.nullable(orgMembership),
  spaces: z.optional(spaceList),
});

export const signedInSession = z.object({
  accessToken: z.string().check(z.minLength(1)),
  refreshToken: z.optional(z.string().check(z.minLength(1))),
  user: sessionUser,
});

export const contextSwitchResult = z.object({
  accessToken: z.string().check(z.minLength(1)),
  org: z.nullable(orgMembership),
  spaces: z.optional(spaceList),
});

/** The account as `GET /me` describes it; fields beyond these are kept as sent. */
export const profile = z.looseObject({
  fullName: z.nullish(z.string()),
  avatarUrl: z.nullish(z.string()),
  email: z.optional(z.string()),
  status: z.optional(z.string()),
  /** The learner account linked to a staff member; id and name may be missing in older copies. */
  linkedStudent: z.nullish(
    z.object({
      id: z.optional(z.string()),
      fullName: z.nullish(z.string()),
      email: z.nullish(z.string()),
    }),
  ),
});

export const me = endpoint({ method: 'GET', path: '/me', response: profile });

export const switchContext = endpoint({
  method: 'POST',
  path: '/auth/context',
  body: z.object({ orgId: z.nullable(z.string().check(z.minLength(1), z.maxLength(64))) }),
  response: contextSwitchResult,
});

export const refreshSession = endpoint({
  method: 'POST',
  path: '/auth/sessions/refresh',
  body: z.object({ refreshToken: z.string().check(z.minLength(1), z.maxLength(512)) }),
  response: z.object({
    accessToken: z.string().check(z.minLength(1)),
    user: z.optional(sessionUser),
  }),
});

export const createLinkedStudent = endpoint({
  method: 'POST',
  path: '/me/linked-student',
  response: z.object({ id: z.string(), email: z.string(), fullName: z.string() }),
});

export const switchToLinkedStudent = endpoint({
  method: 'POST',
  path: '/auth/linked-student/switch',
  body: z.object(deviceFields),
  response: signedInSession,
});

export const signOut = endpoint({
  method: 'DELETE',
  path: '/auth/sessions/current',
  body: z.object({ refreshToken: z.nullish(text().check(z.maxLength(512))) }),
  response: z.null(),
});

export const health = endpoint({
  method: 'GET',
  path: '/health',
  response: z.object({ status: z.string() }),
});

/** Smallest organization-scoped call. */
export const orgSummary = endpoint({
  method: 'GET',
  path: '/org/summary',
  response: z.object({
    orgId: z.string(),
    name: z.string(),
    slug: z.string(),
    memberCount: z.int(),
    role,
  }),
});
