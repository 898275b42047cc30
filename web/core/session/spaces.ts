import type { Role, SessionUser, Space, SpaceKind, SpaceList, WorkspaceEntry } from './types';

/** Slug of the platform's own organization, the home workspace of platform administrators. */
export const HOME_ORG_SLUG = 'lumora';

const ROLES: readonly Role[] = ['admin', 'teacher', 'student'];

export function isPlatformAdmin(
  user: Pick<SessionUser, 'platformRole'> | null | undefined,
): boolean {
  return user?.platformRole === 'admin';
}

/** The role in the current organization; the service's own `role` field is not trusted as is. */
export function normaliseRole(user: Pick<SessionUser, 'org' | 'platformRole'>): Role {
  const orgRole = user.org?.role;
  if (orgRole && ROLES.includes(orgRole)) return orgRole;
  if (isPlatformAdmin(user)) return 'admin';
  return 'student';
}

/** Returns the user with its role normalised (every user that arrives from the service). */
export function withNormalisedRole<U extends SessionUser>(user: U): U {
  return { ...user, role: normaliseRole(user) };
}

export function deriveSpaces(user: SessionUser): SpaceList {
  if (isPlatformAdmin(user)) return { platform: true, personal: null, workspaces: [] };
  const org = user.org;
  if (user.role === 'student') {
    return {
      platform: false,
      personal: org
        ? { active: true, orgId: org.orgId, orgName: org.name, orgSlug: org.slug }
        : null,
      workspaces: [],
    };
  }
  return {
    platform: false,
    personal: null,
    workspaces: org
      ? [
          {
            active: true,
            isOwner: org.isOwner,
            orgId: org.orgId,
            orgName: org.name,
            orgSlug: org.slug,
            permission: org.permission,
            role: org.role,
          },
        ]
      : [],
  };
}

export function spacesOf(user: SessionUser): SpaceList {
  return user.spaces ?? deriveSpaces(user);
}

export function defaultSpaceKind(user: SessionUser): SpaceKind {
  if (isPlatformAdmin(user) && !user.org) return 'platform';
  if (user.role === 'student') return 'personal';
  return 'workspace';
}

export function resolveSpaceKind(user: SessionUser, space: Space | null): SpaceKind {
  const spaces = spacesOf(user);
  switch (space?.mode) {
    case 'platform':
      if (spaces.platform) return 'platform';
      break;
    case 'workspace': {
      const orgId = space.orgId ?? user.org?.orgId;
      if (orgId && spaces.workspaces.some((w) => w.orgId === orgId)) return 'workspace';
      break;
    }
    case 'personal':
      if (spaces.personal) return 'personal';
      break;
  }
  return defaultSpaceKind(user);
}

export function homeWorkspace(user: SessionUser): WorkspaceEntry | null {
  if (!isPlatformAdmin(user)) return null;
  return spacesOf(user).workspaces.find((w) => w.orgSlug === HOME_ORG_SLUG) ?? null;
}

export function soleWorkspace(user: SessionUser): WorkspaceEntry | null {
  if (isPlatformAdmin(user)) return null;
  const spaces = spacesOf(user);
  if (spaces.personal || spaces.workspaces.length !== 1) return null;
  return spaces.workspaces[0] ?? null;
}

/** The space a fresh sign-in starts in. */
export function firstSpace(user: SessionUser): Space {
  const target = homeWorkspace(user) ?? soleWorkspace(user);
  if (target) return { mode: 'workspace', orgId: target.orgId };
  if (isPlatformAdmin(user)) return { mode: 'platform' };
  return { mode: 'personal' };
}

export type SpaceEntry =
  | { key: 'platform'; kind: 'platform'; label: string }
  | { key: 'personal'; kind: 'personal'; label: string }
  | {
      key: `ws:${string}`;
      kind: 'workspace';
      label: string;
      badge: string;
      orgId: string;
      workspace: WorkspaceEntry;
    };

export function buildSpaceList(user: SessionUser): SpaceEntry[] {
  const spaces = spacesOf(user);
  const entries: SpaceEntry[] = [];
  if (spaces.platform)
    entries.push({ key: 'platform', kind: 'platform', label: 'Quản lý nền tảng' });
  if (spaces.personal) {
    entries.push({ key: 'personal', kind: 'personal', label: 'Không gian cá nhân' });
  }
  for (const workspace of spaces.workspaces) {
    entries.push({
      key: `ws:${workspace.orgId}`,
      kind: 'workspace',
      label: workspace.orgName,
      badge: workspace.isOwner ? 'Chủ sở hữu' : 'Giảng viên',
      orgId: workspace.orgId,
      workspace,
    });
  }
  return entries;
}

export function currentSpaceKey(user: SessionUser, space: Space | null): string {
  const kind = resolveSpaceKind(user, space);
  if (kind !== 'workspace') return kind;
  const stored = space?.mode === 'workspace' ? space.orgId : undefined;
  const known = stored && spacesOf(user).workspaces.some((w) => w.orgId === stored);
  return `ws:${(known ? stored : user.org?.orgId) ?? ''}`;
}
