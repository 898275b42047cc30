import { Suspense, useEffect } from 'react';
import { Outlet, useLocation } from 'react-router';
import { LoadingPanel } from '../kit/panels';
import { preloadPath, whenIdle } from '../lazyScreen';
import { RouteErrorBoundary } from './RouteErrorBoundary';

/**
 * Fetches the screens at `paths` when the page is idle. It sits beside the screen inside the
 * same suspense boundary, so it first runs once that screen has arrived and is shown: the
 * prefetch never competes with the screen the user asked for.
 */
function IdlePreload({ paths }: { paths: readonly string[] }) {
  const key = paths.join('\n');
  useEffect(() => whenIdle(() => key.split('\n').forEach(preloadPath)), [key]);
  return null;
}

/** The route's screen, contained: a render error stays here and clears on the next path. */
export function LayoutContent({ idlePreload = [] }: { idlePreload?: readonly string[] }) {
  const { pathname } = useLocation();
  return (
    <RouteErrorBoundary resetKey={pathname}>
      <Suspense fallback={<LoadingPanel className="mx-auto w-full max-w-7xl px-4 py-6 md:px-6" />}>
        <Outlet />
        {idlePreload.length > 0 && <IdlePreload paths={idlePreload} />}
      </Suspense>
    </RouteErrorBoundary>
  );
}
