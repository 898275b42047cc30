import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { toast } from '../ui/Toaster';
import { ApiError } from '../api/ApiError';
import { refreshAccessToken } from '../api/tokenRefresh';
import { errorMessage } from '../api/translate';
import { SessionContext, type SessionContextValue } from './context';
import { useStoredSession } from './hooks';
import {
  createLinkedStudent,
  loadProfile,
  signOutOnService,
  switchContext,
  switchToLinkedStudent,
} from './service';
import { endEverySession } from './endSessions';
import { sessionStore } from './SessionStore';
import {
  currentSpaceKey,
  firstSpace,
  homeWorkspace,
  soleWorkspace,
  withNormalisedRole,
  type SpaceEntry,
} from './spaces';
import type { Profile, Session } from './types';

interface Props {
  children: ReactNode;
  /** Moves the page to a path; the router wires its own navigation in here. */
  navigate?: (to: string) => void;
}

function historyNavigate(to: string): void {
  window.history.pushState(null, '', to);
  window.dispatchEvent(new PopStateEvent('popstate'));
}

function userKey(session: Session | null): string | null {
  return session ? `${session.user.id}:${session.user.role}` : null;
}

function isAbort(error: unknown): boolean {
  return error instanceof DOMException && error.name === 'AbortError';
}

interface ProfileState {
  key: string | null;
  profile: Profile | null;
}

export function SessionProvider({ children, navigate = historyNavigate }: Props) {
  const queryClient = useQueryClient();
  const session = useStoredSession();
  const key = userKey(session);
  const [loaded, setLoaded] = useState<ProfileState>({ key: null, profile: null });
  const [switching, setSwitching] = useState(false);
  const switchingRef = useRef(false);
  const keyRef = useRef(key);

  useEffect(() => {
    keyRef.current = key;
  }, [key]);

  // The end of a session (sign-out, failed refresh) empties the cache and forgets the profile.
  useEffect(() => {
    let present = sessionStore.get() !== null;
    return sessionStore.subscribe(() => {
      const now = sessionStore.get() !== null;
      if (present && !now) {
        queryClient.clear();
        setLoaded({ key: null, profile: null });
      }
      present = now;
    });
  }, [queryClient]);

  // Profile of the current user, loaded again whenever the user or their role changes.
  useEffect(() => {
    if (key === null) return;
    const controller = new AbortController();
    loadProfile(controller.signal).then(
      (profile) => setLoaded({ key, profile }),
      (error: unknown) => {
        if (controller.signal.aborted || isAbort(error)) return;
        const unauthorised = error instanceof ApiError && error.statusCode === 401;
        setLoaded((prev) => ({ key, profile: unauthorised ? null : prev.profile }));
      },
    );
    return () => controller.abort();
  }, [key]);

  // Enters the home or only workspace when the stored space does not already say otherwise.
  useEffect(() => {
    if (key === null) return;
    const current = sessionStore.get();
    if (!current) return;
    const user = current.user;
    const target = homeWorkspace(user) ?? soleWorkspace(user);
    if (!target) return;
    const space = sessionStore.getSpace();
    if (space?.mode === 'platform') return;
    if (space?.mode === 'workspace' && space.orgId && space.orgId !== target.orgId) return;
    if (space?.mode === 'workspace' && user.org?.orgId === target.orgId) return;
    sessionStore.setSpace({ mode: 'workspace', orgId: target.orgId });
    switchContext(target.orgId).then(
      (result) => {
        if (keyRef.current !== key || !sessionStore.get()) return;
        sessionStore.applyContextSwitch(result);
        queryClient.clear();
      },
      () => {
        // The user stays where they are; the next 403 repairs the context if needed.
      },
    );
  }, [key, queryClient]);

  const signIn = useCallback((next: Session) => {
    const normalised = { ...next, user: withNormalisedRole(next.user) };
    sessionStore.set(normalised);
    sessionStore.setSpace(firstSpace(normalised.user));
  }, []);

  // In the student view this also ends the staff member's own session, locally and on the
  // service, so nothing of it is left to the next person at this machine.
  const signOut = useCallback(async () => {
    const ending = endEverySession();
    setLoaded({ key: null, profile: null });
    await ending;
  }, []);

  const refreshProfile = useCallback(async () => {
    const current = sessionStore.get();
    if (!current) {
      setLoaded({ key: null, profile: null });
      return null;
    }
    const forKey = userKey(current);
    const profile = await loadProfile();
    if (keyRef.current === forKey) setLoaded({ key: forKey, profile });
    return profile;
  }, []);

  const runExclusive = useCallback(async (work: () => Promise<void>) => {
    if (switchingRef.current) return;
    switchingRef.current = true;
    setSwitching(true);
    try {
      await work();
    } finally {
      switchingRef.current = false;
      setSwitching(false);
    }
  }, []);

  const switchSpace = useCallback(
    async (entry: SpaceEntry) => {
      const current = sessionStore.get();
      if (!current || switchingRef.current) return;
      if (entry.key === currentSpaceKey(current.user, sessionStore.getSpace())) return;
      await runExclusive(async () => {
        try {
          if (entry.kind === 'workspace') {
            sessionStore.setSpace({ mode: 'workspace', orgId: entry.orgId });
            sessionStore.applyContextSwitch(await switchContext(entry.orgId));
          } else {
            sessionStore.setSpace({ mode: entry.kind });
            await refreshAccessToken();
          }
          queryClient.clear();
          navigate('/');
        } catch (error) {
          toast.error(errorMessage(error, 'Không chuyển được không gian.'));
        }
      });
    },
    [navigate, queryClient, runExclusive],
  );

  const enterStudentView = useCallback(
    () =>
      runExclusive(async () => {
        let student: Session;
        try {
          try {
            student = await switchToLinkedStudent();
          } catch (error) {
            if (!(error instanceof ApiError && error.statusCode === 404)) throw error;
            await createLinkedStudent();
            student = await switchToLinkedStudent();
          }
        } catch (error) {
          toast.error(errorMessage(error, 'Không vào được tài khoản học viên.'));
          return;
        }
        sessionStore.enterLinkedStudent(student);
        queryClient.clear();
        navigate('/');
      }),
    [navigate, queryClient, runExclusive],
  );

  const exitStudentView = useCallback(
    () =>
      runExclusive(async () => {
        const student = sessionStore.get();
        if (student) {
          await signOutOnService(student.accessToken, student.refreshToken).catch(() => undefined);
        }
        sessionStore.exitLinkedStudent();
        queryClient.clear();
        navigate('/');
      }),
    [navigate, queryClient, runExclusive],
  );

  const value = useMemo<SessionContextValue>(
    () => ({
      session,
      profile: key === null ? null : loaded.profile,
      loading: key !== null && loaded.key !== key,
      signIn,
      signOut,
      refreshProfile,
      switching,
      switchSpace,
      enterStudentView,
      exitStudentView,
    }),
    [
      session,
      key,
      loaded,
      signIn,
      signOut,
      refreshProfile,
      switching,
      switchSpace,
      enterStudentView,
      exitStudentView,
    ],
  );

  return <SessionContext.Provider value={value}>{children}</SessionContext.Provider>;
}
