import { iso } from '../clock.js';
import type { Database } from '../store/database.js';
import type { Membership, OrgRole, Permission, User } from '../store/types.js';

/** The platform's own organization; platform administrators may always work in it. */
export const HOME_ORG_SLUG = 'lumora';

export interface OrgMembership {
  orgId: string;
  name: string;
  slug: string;
  role: OrgRole;
  permission: Permission;
  isOwner: boolean;
}

export interface PersonalSpace {
  active: boolean;
  orgId: string;
  orgName: string;
  orgSlug: string;
}

export interface WorkspaceEntry extends PersonalSpace {
  isOwner: boolean;
  permission: Permission;
  role: OrgRole;
}

export interface SpaceList {
  platform: boolean;
  personal: PersonalSpace | null;
  workspaces: WorkspaceEntry[];
}

// A type, not an interface: the declared answer keeps unknown members, and only a type alias
// fits such an open record.
export type SessionUser = {
  id: string;
  email: string;
  fullName: string;
  avatarUrl: string | null;
  role: OrgRole;
  platformRole?: 'admin';
  org: OrgMembership | null;
  spaces: SpaceList;
};

export const isPlatformAdmin = (user: User): boolean => user.platformRole === 'admin';

/**
 * The membership a user holds in an organization, or for a platform
 * administrator without one, an implicit administrator membership: they
 * manage every organization (its page, members and learner import) without
 * joining it. Undefined means: may not enter.
 */
export function effectiveMembership(
  db: Database,
  user: User,
  orgId: string,
): OrgMembership | undefined {
  const org = db.organizations.get(orgId);
  if (!org) return undefined;
  const membership = db.membership(user.id, orgId);
  if (membership?.active) {
    return {
      orgId,
      name: org.name,
      slug: org.slug,
      role: membership.role,
      permission: membership.permission,
      isOwner: membership.isOwner,
    };
  }
  if (isPlatformAdmin(user)) {
    return {
      orgId,
      name: org.name,
      slug: org.slug,
      role: 'admin',
      permission: 'edit',
      isOwner: false,
    };
  }
  return undefined;
}

/**
 * Context of a fresh sign-in: none for platform administrators (they choose
 * between the platform and the home workspace), else the first organization
 * the user belongs to.
 */
export function signInContext(db: Database, user: User): string | null {
  if (isPlatformAdmin(user)) return null;
  return db.membershipsOf(user.id)[0]?.orgId ?? null;
}

function isStaff(membership: Membership): boolean {
  return membership.role === 'admin' || membership.role === 'teacher';
}

export function spacesOf(db: Database, user: User): SpaceList {
  const entries = db
    .membershipsOf(user.id)
    .map((membership) => ({ membership, org: db.organizations.get(membership.orgId) }))
    .filter(
      (e): e is { membership: Membership; org: NonNullable<typeof e.org> } => e.org !== undefined,
    );
  const learner = entries.find((e) => e.membership.role === 'student');
  return {
    platform: isPlatformAdmin(user),
    personal: learner
      ? {
          active: learner.membership.active,
          orgId: learner.org.id,
          orgName: learner.org.name,
          orgSlug: learner.org.slug,
        }
      : null,
    workspaces: entries
      .filter((e) => isStaff(e.membership))
      .map(({ membership, org }) => ({
        active: membership.active,
        isOwner: membership.isOwner,
        orgId: org.id,
        orgName: org.name,
        orgSlug: org.slug,
        permission: membership.permission,
        role: membership.role,
      })),
  };
}

export function roleIn(user: User, org: OrgMembership | null): OrgRole {
  if (org) return org.role;
  return isPlatformAdmin(user) ? 'admin' : 'student';
}

export function sessionUser(db: Database, user: User, orgId: string | null): SessionUser {
  const org = orgId === null ? null : (effectiveMembership(db, user, orgId) ?? null);
  const result: SessionUser = {
    id: user.id,
    email: user.email,
    fullName: user.fullName,
    avatarUrl: user.avatarUrl,
    role: roleIn(user, org),
    org,
    spaces: spacesOf(db, user),
  };
  if (user.platformRole) result.platformRole = user.platformRole;
  return result;
}

/** The account as `GET /me` describes it. */
export function profileOf(db: Database, user: User, orgId: string | null) {
  const org = orgId === null ? null : (effectiveMembership(db, user, orgId) ?? null);
  const linked = db.linkedStudentOf(user.id);
  return {
    id: user.id,
    email: user.email,
    fullName: user.fullName,
    avatarUrl: user.avatarUrl,
    phone: user.phone,
    status: user.status,
    emailVerified: user.status !== 'pending',
    role: roleIn(user, org),
    platformRole: user.platformRole,
    org: org ? { ...org, orgName: org.name, orgSlug: org.slug } : null,
    linkedStudent: linked
      ? { id: linked.id, fullName: linked.fullName, email: linked.email }
      : null,
    isLinkedStudent: user.linkedToUserId !== null,
    createdAt: iso(user.createdAt),
  };
}
