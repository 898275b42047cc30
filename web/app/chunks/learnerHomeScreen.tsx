import { lazy, Suspense } from 'react';
import { useIsFetching, useQueryClient } from '@tanstack/react-query';
import { LearnerHome } from '../../learning/home/LearnerHome';
import { notificationKeys } from '../../notifications/keys';

// The list widget loads after the learner's first screen has what it needs.
const LatestNotifications = lazy(() => import('../../notifications/widget/LatestNotifications'));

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

/** The learner home with the notifications widget in its slot. */
export function LearnerHomePage() {
  const queryClient = useQueryClient();
  const notificationsFetching = useIsFetching({ queryKey: notificationKeys.home }) > 0;
  return (
    <LearnerHome
      notificationsWidget={<LearnerNotifications />}
      onReloadWidgets={() => queryClient.refetchQueries({ queryKey: notificationKeys.home })}
      widgetsFetching={notificationsFetching}
    />
  );
}
