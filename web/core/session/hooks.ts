import { useSyncExternalStore } from 'react';
import { sessionStore } from './SessionStore';
import type { Session, Space } from './types';

const subscribe = (listener: () => void) => sessionStore.subscribe(listener);

/** The stored session, following the store (usable without the provider). */
export function useStoredSession(): Session | null {
  return useSyncExternalStore(subscribe, () => sessionStore.get());
}

/** The stored space, following the store. */
export function useSpace(): Space | null {
  return useSyncExternalStore(subscribe, () => sessionStore.getSpace());
}

/** True while a staff member looks at the platform through their linked student account. */
export function useIsViewingAsStudent(): boolean {
  return useSyncExternalStore(subscribe, () => sessionStore.hasStashedRealSession());
}

/** Whether the caller may change the current organization's content: owners and "edit" members. */
export function useCanEditOrg(): boolean {
  const org = useStoredSession()?.user.org;
  return Boolean(org && (org.isOwner || org.permission === 'edit'));
}
