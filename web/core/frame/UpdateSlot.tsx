import { lazy, Suspense } from 'react';
import { useAvailableUpdate } from '../update/updates';

// The update button brings a confirmation dialog and a tooltip; it loads once there is an update.
const UpdateIndicator = lazy(() =>
  import('../update/UpdateIndicator').then((m) => ({ default: m.UpdateIndicator })),
);

/** The header's place for the update button, empty (and unloaded) while nothing waits. */
export function UpdateSlot() {
  const update = useAvailableUpdate();
  if (!update) return null;
  return (
    <Suspense fallback={null}>
      <UpdateIndicator />
    </Suspense>
  );
}
