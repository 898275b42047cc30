import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import { toast } from '../../core/ui/Toaster';
import { refreshAccessToken } from '../../core/api/tokenRefresh';
import { useSession } from '../../core/session/context';
import { useStoredSession } from '../../core/session/hooks';
import { sessionStore } from '../../core/session/SessionStore';
import { buildSpaceList } from '../../core/session/spaces';
import { EVENTS, notificationStream } from '../stream';

/** Listens for `membership:changed` while someone is signed in. */
export function useMembershipWatcher(): void {
  const signedIn = Boolean(useStoredSession());
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const { switchSpace } = useSession();

  useEffect(() => {
    if (!signedIn) return;
    return notificationStream.subscribe(EVENTS.membershipChanged, (payload) => {
      // Membership changes are rare: their handling loads when the first one arrives.
      void import('./membershipChange').then(({ handleMembershipChange }) =>
        handleMembershipChange(payload, {
          getSession: () => sessionStore.get(),
          getSpace: () => sessionStore.getSpace(),
          setSpace: (space) => sessionStore.setSpace(space),
          refresh: refreshAccessToken,
          clearCache: () => queryClient.clear(),
          goHome: () => void navigate('/', { replace: true }),
          notify: {
            warning: (text) => toast.warning(text),
            info: (text) => toast.info(text),
            success: (text, { description, duration, switchTo }) =>
              toast.success(text, {
                description,
                duration,
                action: switchTo ? { label: 'Chuyển ngay', onClick: switchTo } : undefined,
              }),
          },
          switchToWorkspace: (orgId, user) => {
            const entry = buildSpaceList(user).find((e) => e.key === `ws:${orgId}`);
            if (entry) void switchSpace(entry);
          },
        }),
      );
    });
  }, [signedIn, queryClient, navigate, switchSpace]);
}
