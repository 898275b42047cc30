// The session's own calls: profile, context switch, token refresh, linked learner, sign-out.
// The page's core uses these on every start, so they stay small.
import { z } from 'zod';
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

export const workspaceEntry = personalSpace.extend({
  isOwner: z.boolean(),
  permission,
  role,
});

export const spaceList = z.object({
  platform: z.boolean(),
  personal: personalSpace.nullable(),
  workspaces: z.array(workspaceEntry),
});

/** The user inside a session; fields beyond these are kept as the service sent them. */
export const sessionUser = z.looseObject({
  id: z.string(),
  email: z.string(),
  role,
  platformRole: z.string().nullish(),
  org: orgMembership.nullable(),
  spaces: spaceList.optional(),
});

export const signedInSession = z.object({
  accessToken: z.string().min(1),
  refreshToken: z.string().min(1).optional(),
  user: sessionUser,
});

export const contextSwitchResult = z.object({
  accessToken: z.string().min(1),
  org: orgMembership.nullable(),
  spaces: spaceList.optional(),
});

/** The account as `GET /me` describes it; fields beyond these are kept as sent. */
export const profile = z.looseObject({
  fullName: z.string().nullish(),
  avatarUrl: z.string().nullish(),
  email: z.string().optional(),
  status: z.string().optional(),
  /** The learner account linked to a staff member; id and name may be missing in older copies. */
  linkedStudent: z
    .object({
      id: z.string().optional(),
      fullName: z.string().nullish(),
      email: z.string().nullish(),
    })
    .nullish(),
});

export const me = endpoint({ method: 'GET', path: '/me', response: profile });

export const switchContext = endpoint({
  method: 'POST',
  path: '/auth/context',
  body: z.object({ orgId: z.string().min(1).max(64).nullable() }),
  response: contextSwitchResult,
});

export const refreshSession = endpoint({
  method: 'POST',
  path: '/auth/sessions/refresh',
  body: z.object({ refreshToken: z.string().min(1).max(512) }),
  response: z.object({ accessToken: z.string().min(1), user: sessionUser.optional() }),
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
  body: z.object({ refreshToken: text().max(512).nullish() }),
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
    memberCount: z.number().int(),
    role,
  }),
});
