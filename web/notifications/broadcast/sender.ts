import { useSpace, useStoredSession } from '../../core/session';
import { resolveSpaceKind, spacesOf } from '../../core/session/spaces';
import type { SenderKind } from './rules';

export interface Sender {
  kind: SenderKind | null;
  orgName: string | null;
  /** The organizations a teacher may send to. */
  teachingOrgs: { id: string; name: string }[];
}

/** Who is at the keyboard, as far as sending notifications goes. */
export function useSender(): Sender {
  const session = useStoredSession();
  const space = useSpace();
  const user = session?.user;
  if (!user) return { kind: null, orgName: null, teachingOrgs: [] };
  const spaceKind = resolveSpaceKind(user, space);
  const teachingOrgs = spacesOf(user)
    .workspaces.filter((w) => w.role === 'teacher')
    .map((w) => ({ id: w.orgId, name: w.orgName }));
  if (spaceKind === 'platform' && user.platformRole === 'admin') {
    return { kind: 'platform', orgName: null, teachingOrgs };
  }
  if (spaceKind === 'workspace' && user.org?.role === 'admin') {
    return { kind: 'owner', orgName: user.org.name, teachingOrgs };
  }
  if (spaceKind === 'workspace' && user.org?.role === 'teacher') {
    return { kind: 'teacher', orgName: user.org.name, teachingOrgs };
  }
  return { kind: null, orgName: null, teachingOrgs };
}
