import { useCallback, useState } from 'react';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { QueryProvider } from '../core/query';
import { SessionProvider } from '../core/session';
import { ThemeProvider, Toaster } from '../core/ui';
import { useUpdateCheck } from '../core/update';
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
