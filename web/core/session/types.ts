import type { z } from 'zod/mini';
import type {
  contextSwitchResult,
  orgMembership,
  personalSpace,
  profile,
  role,
  sessionUser,
  signedInSession,
  spaceList,
  workspaceEntry,
} from '../contract/session';

export type Role = z.infer<typeof role>;

export type OrgMembership = z.infer<typeof orgMembership>;
export type PersonalSpace = z.infer<typeof personalSpace>;
export type WorkspaceEntry = z.infer<typeof workspaceEntry>;
export type SpaceList = z.infer<typeof spaceList>;
/** Other fields the service sends are kept as they came. */
export type SessionUser = z.infer<typeof sessionUser>;
export type Session = z.infer<typeof signedInSession>;

export type SpaceKind = 'platform' | 'workspace' | 'personal';

export type Space =
  { mode: 'platform' } | { mode: 'personal' } | { mode: 'workspace'; orgId?: string };

/** What the context switch answers inside `data`. */
export type ContextSwitchResult = z.infer<typeof contextSwitchResult>;

export interface DeviceBlock {
  deviceType: 'desktop';
  deviceName: 'Lumora Learning Desktop';
  deviceId: string;
  location: string | null;
}

export type Profile = z.infer<typeof profile>;
