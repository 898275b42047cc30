import { lazy, Suspense } from 'react';
import { useIsFetching, useQueryClient } from '@tanstack/react-query';
import { LearnerHome } from '../learning';
import { resolveSpaceKind, useSession, useSpace } from '../core/session';
import { notificationKeys } from '../notifications/keys';
import { StaffHome } from './screens';

// The list widget loads after the learner's first screen has what it needs.
const LatestNotifications = lazy(() => import('../notifications/widget/LatestNotifications'));

function LearnerNotifications() {
  return (
    <Suspense fallback={null}>
      <LatestNotifications
        queryKey={notificationKeys.home}
        limit={3}
        className="rounded-xl border bg-card p-4"
      />
    </Suspense>
  );
}

/** The index route: the learner home in the personal space, the staff home elsewhere. */
export function HomePage() {
  const { session } = useSession();
  const space = useSpace();
  const queryClient = useQueryClient();
  const notificationsFetching = useIsFetching({ queryKey: notificationKeys.home }) > 0;
  const kind = session ? resolveSpaceKind(session.user, space) : 'personal';
  if (kind === 'personal') {
    return (
      <LearnerHome
        notificationsWidget={<LearnerNotifications />}
        onReloadWidgets={() => queryClient.refetchQueries({ queryKey: notificationKeys.home })}
        widgetsFetching={notificationsFetching}
      />
    );
  }
  return (
    <Suspense fallback={null}>
      <StaffHome />
    </Suspense>
  );
}
