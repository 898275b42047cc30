import type { OrgMembership, Session, SessionUser, WorkspaceEntry } from '../core/session/types';

export function org(orgId: string, extra: Partial<OrgMembership> = {}): OrgMembership {
  return {
    orgId,
    name: `Org ${orgId}`,
    slug: orgId,
    role: 'teacher',
    permission: 'edit',
    isOwner: false,
    ...extra,
  };
}

export function workspace(orgId: string, extra: Partial<WorkspaceEntry> = {}): WorkspaceEntry {
  return {
    active: true,
    isOwner: false,
    orgId,
    orgName: `Org ${orgId}`,
    orgSlug: orgId,
    permission: 'edit',
    role: 'teacher',
    ...extra,
  };
}

export function user(extra: Partial<SessionUser> = {}): SessionUser {
  return { id: 'u1', email: 'gv@lumora.vn', role: 'teacher', org: org('x'), ...extra };
}

export function session(extra: Partial<Session> = {}): Session {
  return { accessToken: 'old-access', refreshToken: 'refresh-1', user: user(), ...extra };
}
