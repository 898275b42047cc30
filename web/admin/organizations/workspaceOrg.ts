import type { OrgMembership, Space, WorkspaceEntry } from '../../core/session';

export type OrgViewKind = 'owner' | 'delegated' | 'read-only';

export interface WorkspaceOrg {
  name: string;
  role: 'admin' | 'teacher' | 'student';
  permission: 'edit' | 'view';
  isOwner: boolean;
}

interface UserLike {
  org: OrgMembership | null;
  spaces?: { workspaces: WorkspaceEntry[] } | undefined;
}

/** The organization the screen is about: the token's, else the workspace being looked at. */
export function currentWorkspaceOrg(user: UserLike, space: Space | null): WorkspaceOrg | null {
  if (user.org) {
    const { name, role, permission, isOwner } = user.org;
    return { name, role, permission, isOwner };
  }
  if (space?.mode !== 'workspace') return null;
  const entry = user.spaces?.workspaces.find((w) => w.orgId === space.orgId);
  if (!entry) return null;
  return {
    name: entry.orgName,
    role: entry.role,
    permission: entry.permission,
    isOwner: entry.isOwner,
  };
}

/**
 * The organization's administrator gets the owner's view; teachers get the delegated or the
 * read-only view by their permission. Anyone else has no view here.
 */
export function orgViewKind(org: WorkspaceOrg | null): OrgViewKind | null {
  if (!org) return null;
  if (org.role === 'admin') return 'owner';
  if (org.role !== 'teacher') return null;
  return org.permission === 'edit' ? 'delegated' : 'read-only';
}

/** Why a staff-list entry is unavailable to the caller; null when it is available. */
export function staffActionBlock(
  action: 'edit' | 'remove',
  member: { userId: string; role: string; permission: string },
  caller: { userId: string; isOwner: boolean },
): string | null {
  if (member.userId === caller.userId) return 'Bạn không thể thay đổi tư cách của chính mình.';
  if (caller.isOwner) return null;
  if (action === 'edit') return 'Chỉ chủ sở hữu mới có thể đổi vai trò hoặc quyền hạn.';
  if (member.role === 'teacher' || member.permission === 'edit')
    return 'Chỉ chủ sở hữu tổ chức mới có thể gỡ giảng viên.';
  return null;
}
