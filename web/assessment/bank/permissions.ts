import { useStoredSession } from '../../core/session';

/** Owners and members with the "edit" permission may change the bank; others only read it. */
export function useCanEditBank(): boolean {
  const org = useStoredSession()?.user.org;
  return Boolean(org && (org.isOwner || org.permission === 'edit'));
}
