import { createContext, useContext } from 'react';
import type { SpaceEntry } from './spaces';
import type { Profile, Session } from './types';

export interface SessionContextValue {
  session: Session | null;
  profile: Profile | null;
  loading: boolean;
  signIn(session: Session): void;
  signOut(): Promise<void>;
  refreshProfile(): Promise<Profile | null>;
  /** True while a space switch or a student-view change runs. */
  switching: boolean;
  switchSpace(entry: SpaceEntry): Promise<void>;
  enterStudentView(): Promise<void>;
  exitStudentView(): Promise<void>;
}

export const SessionContext = createContext<SessionContextValue | null>(null);

export function useSession(): SessionContextValue {
  const value = useContext(SessionContext);
  if (!value) throw new Error('useSession must be used inside <SessionProvider>');
  return value;
}
