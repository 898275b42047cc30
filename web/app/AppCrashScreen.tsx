import { useEffect } from 'react';
import { useRouteError } from 'react-router';
import { crashDetail, CrashPanel } from '../core/frame/RouteErrorBoundary';

/** Last resort when something outside a layout fails to render. */
export function AppCrashScreen() {
  const error = useRouteError();
  useEffect(() => {
    console.error('Shell caught a render error', error);
  }, [error]);
  return (
    <div className="flex min-h-svh items-center justify-center bg-background p-6">
      <CrashPanel
        className="w-full max-w-lg"
        error={error}
        detail={crashDetail(error)}
        onRetry={() => window.location.reload()}
      />
    </div>
  );
}
