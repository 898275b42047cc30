export type Role = 'admin' | 'teacher' | 'student';

export interface OrgMembership {
  orgId: string;
  name: string;
  slug: string;
  role: Role;
  permission: 'edit' | 'view';
  isOwner: boolean;
}

export interface PersonalSpace {
  active: boolean;
  orgId: string;
  orgName: string;
  orgSlug: string;
}

export interface WorkspaceEntry {
  active: boolean;
  isOwner: boolean;
  orgId: string;
  orgName: string;
  orgSlug: string;
  permission: 'edit' | 'view';
  role: Role;
}

export interface SpaceList {
  platform: boolean;
  personal: PersonalSpace | null;
  workspaces: WorkspaceEntry[];
}

export interface SessionUser {
  id: string;
  email: string;
  role: Role;
  platformRole?: string | null;
  org: OrgMembership | null;
  spaces?: SpaceList;
  /** Other fields the service sends are kept as they came. */
  [extra: string]: unknown;
}

export interface Session {
  accessToken: string;
  refreshToken?: string;
  user: SessionUser;
}

export type SpaceKind = 'platform' | 'workspace' | 'personal';

export type Space =
  { mode: 'platform' } | { mode: 'personal' } | { mode: 'workspace'; orgId?: string };

/** What the context switch answers inside `data`. */
export interface ContextSwitchResult {
  accessToken: string;
  org: OrgMembership | null;
  spaces?: SpaceList;
}

export interface DeviceBlock {
  deviceType: 'desktop';
  deviceName: 'Lumora Learning Desktop';
  deviceId: string;
  location: string | null;
}

export interface Profile {
  fullName?: string | null;
  avatarUrl?: string | null;
  email?: string;
  status?: string;
  linkedStudent?: { email?: string | null } | null;
  [extra: string]: unknown;
}
