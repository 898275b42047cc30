export type * from './types';
export {
  SessionStore,
  sessionStore,
  SESSION_KEY,
  SPACE_KEY,
  REAL_SESSION_KEY,
  REAL_SPACE_KEY,
} from './SessionStore';
export * from './spaces';
export { SessionProvider } from './SessionProvider';
export { useSession, type SessionContextValue } from './context';
export { useSpace, useIsViewingAsStudent, useStoredSession, useCanEditOrg } from './hooks';
export {
  switchContext,
  loadProfile,
  createLinkedStudent,
  switchToLinkedStudent,
  signOutOnService,
} from './service';
