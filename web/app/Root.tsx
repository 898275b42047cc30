import { useCallback, useState } from 'react';
import { createBrowserRouter, RouterProvider } from 'react-router';
// Files, not the folders' indexes: an index would tie every piece it re-exports to the first
// screen's chunk.
import { QueryProvider } from '../core/query/QueryProvider';
import { SessionProvider } from '../core/session/SessionProvider';
import { ThemeProvider } from '../core/ui/theme';
import { Toaster } from '../core/ui/Toaster';
import { useUpdateCheck } from '../core/update/useUpdateCheck';
import { appRoutes } from './routes';

export type AppRouter = ReturnType<typeof createBrowserRouter>;

/** Theme, then the persisted cache, then the session, then the routes; one toaster. */
export function AppProviders({ router }: { router: AppRouter }) {
  const navigate = useCallback((to: string) => void router.navigate(to), [router]);
  return (
    <ThemeProvider>
      <QueryProvider>
        <SessionProvider navigate={navigate}>
          <RouterProvider router={router} />
        </SessionProvider>
      </QueryProvider>
      <Toaster />
    </ThemeProvider>
  );
}

export function Root() {
  const [router] = useState(() => createBrowserRouter(appRoutes));
  useUpdateCheck();
  return <AppProviders router={router} />;
}
