import { Suspense } from 'react';
import { Outlet, useLocation } from 'react-router';
import { LoadingPanel } from '../kit/panels';
import { RouteErrorBoundary } from './RouteErrorBoundary';

/** The route's screen, contained: a render error stays here and clears on the next path. */
export function LayoutContent() {
  const { pathname } = useLocation();
  return (
    <RouteErrorBoundary resetKey={pathname}>
      <Suspense fallback={<LoadingPanel className="mx-auto w-full max-w-7xl px-4 py-6 md:px-6" />}>
        <Outlet />
      </Suspense>
    </RouteErrorBoundary>
  );
}
