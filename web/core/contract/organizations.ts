// Organizations and their members: the platform administrators' calls (every organization) and
// the workspace calls of one organization's own staff (the organization of the access token).
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { isoInstant, text } from './fields.js';
import { nameSlug } from './questions.js';

/** Empty, or groups of a–z and 0–9 joined by single hyphens. */
export const ORG_SLUG_PATTERN = /^(?:[a-z0-9]+(?:-[a-z0-9]+)*)?$/;

/** The slug a new organization's name suggests. */
export const suggestOrgSlug = (name: string): string => nameSlug(name);

export const memberRole = z.enum(['student', 'teacher']);
export type MemberRole = z.infer<typeof memberRole>;
export const memberPermission = z.enum(['edit', 'view']);
export type MemberPermission = z.infer<typeof memberPermission>;

export const organization = z.object({
  id: z.string(),
  name: z.string(),
  slug: z.string(),
  code: z.string(),
  ownerId: z.nullable(z.string()),
  ownerName: z.nullable(z.string()),
  isMain: z.boolean(),
});
export type Organization = z.infer<typeof organization>;

/** The organization as its own staff see it. */
export const ownOrganization = z.object({
  name: z.string(),
  slug: z.string(),
  code: z.string(),
  logoUrl: z.nullable(z.string()),
});
export type OwnOrganization = z.infer<typeof ownOrganization>;

export const orgMember = z.object({
  userId: z.string(),
  fullName: z.string(),
  email: z.string(),
  avatarUrl: z.nullish(z.string()),
  role: memberRole,
  permission: memberPermission,
  isOwner: z.boolean(),
  joinedAt: isoInstant,
});
export type OrgMember = z.infer<typeof orgMember>;

export const accountCandidate = z.object({
  id: z.string(),
  fullName: z.string(),
  email: z.string(),
  avatarUrl: z.nullish(z.string()),
});
export type AccountCandidate = z.infer<typeof accountCandidate>;

export const organizationStats = z.object({
  teachers: z.optional(z.int()),
  students: z.optional(z.int()),
  courses: z.optional(z.int()),
  chapters: z.optional(z.int()),
  lectures: z.optional(z.int()),
  questions: z.optional(z.int()),
});
export type OrganizationStats = z.infer<typeof organizationStats>;

export const accountRequest = z.object({
  id: z.string(),
  fullName: z.string(),
  email: z.string(),
  phone: z.nullable(z.string()),
  createdAt: isoInstant,
});
export type AccountRequest = z.infer<typeof accountRequest>;

const orgName = text().check(
  z.trim(),
  z.minLength(1, 'Organization name is required'),
  z.maxLength(255, 'Organization name must be at most 255 characters'),
);

const memberBody = z.object({
  userId: z.string().check(z.minLength(1), z.maxLength(64)),
  role: memberRole,
  permission: memberPermission,
});
const memberChange = z.object({ role: memberRole, permission: memberPermission });
const memberPage = z.object({
  page: z._default(z.coerce.number().check(z.int(), z.minimum(1)), 1),
  limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
});
const done = z.null();

// Platform administration.

export const listOrganizations = endpoint({
  method: 'GET',
  path: '/admin/organizations',
  response: z.array(organization),
});

export const getOrganization = endpoint({
  method: 'GET',
  path: '/admin/organizations/{id}',
  response: organization,
});

export const createOrganization = endpoint({
  method: 'POST',
  path: '/admin/organizations',
  body: z.object({
    name: orgName,
    slug: z.optional(
      text().check(
        z.trim(),
        z.maxLength(255, 'Slug must be at most 255 characters'),
        z.regex(
          ORG_SLUG_PATTERN,
          'Slug may hold only lower-case letters, digits and single hyphens',
        ),
      ),
    ),
    ownerId: z.optional(z.string().check(z.minLength(1), z.maxLength(64))),
  }),
  response: z.object({ id: z.string(), name: z.string() }),
});

export const setOrganizationOwner = endpoint({
  method: 'PUT',
  path: '/admin/organizations/{id}/owner',
  body: z.object({ ownerId: z.nullable(z.string().check(z.minLength(1), z.maxLength(64))) }),
  response: done,
});

export const listOrganizationMembers = endpoint({
  method: 'GET',
  path: '/admin/organizations/{id}/members',
  query: memberPage,
  response: z.array(orgMember),
});

export const addOrganizationMember = endpoint({
  method: 'POST',
  path: '/admin/organizations/{id}/members',
  body: memberBody,
  response: done,
});

export const changeOrganizationMember = endpoint({
  method: 'PATCH',
  path: '/admin/organizations/{id}/members/{userId}',
  body: memberChange,
  response: done,
});

export const removeOrganizationMember = endpoint({
  method: 'DELETE',
  path: '/admin/organizations/{id}/members/{userId}',
  response: done,
});

export const ownerCandidates = endpoint({
  method: 'GET',
  path: '/admin/users/owner-candidates',
  query: z.object({ search: z.optional(text().check(z.trim(), z.maxLength(200))) }),
  response: z.array(accountCandidate),
});

// The caller's own organization.

export const getOwnOrganization = endpoint({
  method: 'GET',
  path: '/organization',
  response: ownOrganization,
});

export const updateOwnOrganization = endpoint({
  method: 'PATCH',
  path: '/organization',
  body: z.object({
    name: orgName,
    logoUrl: z.pipe(
      z.nullable(
        text().check(z.trim(), z.maxLength(2000, 'Logo address must be at most 2000 characters')),
      ),
      z.transform((value) => value || null),
    ),
  }),
  response: ownOrganization,
});

export const ownOrganizationStats = endpoint({
  method: 'GET',
  path: '/organization/stats',
  response: organizationStats,
});

export const listOwnMembers = endpoint({
  method: 'GET',
  path: '/organization/members',
  query: memberPage,
  response: z.array(orgMember),
});

export const searchOwnAccounts = endpoint({
  method: 'GET',
  path: '/organization/members/search',
  query: z.object({ q: z._default(text().check(z.trim(), z.maxLength(200)), '') }),
  response: z.array(accountCandidate),
});

export const addOwnMember = endpoint({
  method: 'POST',
  path: '/organization/members',
  body: memberBody,
  response: done,
});

export const changeOwnMember = endpoint({
  method: 'PATCH',
  path: '/organization/members/{userId}',
  body: memberChange,
  response: done,
});

export const removeOwnMember = endpoint({
  method: 'DELETE',
  path: '/organization/members/{userId}',
  response: done,
});

export const listAccountRequests = endpoint({
  method: 'GET',
  path: '/organization/account-requests',
  response: z.array(accountRequest),
});

export const approveAccountRequest = endpoint({
  method: 'POST',
  path: '/organization/account-requests/{id}/approve',
  response: done,
});

export const rejectAccountRequest = endpoint({
  method: 'POST',
  path: '/organization/account-requests/{id}/reject',
  response: done,
});
