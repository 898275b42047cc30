import { useCallback, useEffect, useRef } from 'react';
import { useBlocker, type BlockerFunction } from 'react-router';
import { ConfirmDialog } from './ConfirmDialog';

export interface LeavePageGuardState {
  /** A move to another path is being held. */
  blocked: boolean;
  /** Lets the held move go on. */
  proceed: () => void;
  /** Drops the held move and stays on the page. */
  stay: () => void;
}

/**
 * While `active` (unsaved changes), holds in-app moves to another path and makes the browser
 * ask before the window closes. Turning the guard off lets a held move go on, so a form may
 * navigate away right after saving.
 */
export function useLeavePageGuard(active: boolean): LeavePageGuardState {
  const shouldBlock = useCallback<BlockerFunction>(
    ({ currentLocation, nextLocation }) =>
      active && currentLocation.pathname !== nextLocation.pathname,
    [active],
  );
  const blocker = useBlocker(shouldBlock);
  // The dialog's handlers may fire after a re-render; always act on the current blocker.
  const latest = useRef(blocker);
  useEffect(() => {
    latest.current = blocker;
  }, [blocker]);

  useEffect(() => {
    if (!active && blocker.state === 'blocked') blocker.proceed();
  }, [active, blocker]);

  useEffect(() => {
    if (!active) return;
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      // Older engines only ask when returnValue is set.
      event.returnValue = '';
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, [active]);

  const proceed = useCallback(() => {
    const current = latest.current;
    if (current.state === 'blocked') current.proceed();
  }, []);
  const stay = useCallback(() => {
    const current = latest.current;
    if (current.state === 'blocked') current.reset();
  }, []);

  return { blocked: blocker.state === 'blocked', proceed, stay };
}

/** Drop into a form page: `<LeavePageGuard active={isDirty && !isSubmitting} />`. */
export function LeavePageGuard({ active }: { active: boolean }) {
  const { blocked, proceed, stay } = useLeavePageGuard(active);
  return (
    <ConfirmDialog
      open={blocked}
      onOpenChange={(open) => {
        if (!open) stay();
      }}
      title="Rời khỏi trang?"
      description="Bạn có thay đổi chưa được lưu. Rời khỏi trang sẽ mất các thay đổi này."
      confirmLabel="Rời khỏi"
      onConfirm={proceed}
    />
  );
}
