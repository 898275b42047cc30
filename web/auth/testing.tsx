// Test helpers for the sign-in screens: a router with the neighbouring routes, the real
// session provider and query client, the toaster, and a fake shell with a credential vault.
import type { ReactElement } from 'react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import { createMemoryRouter, RouterProvider, useLocation } from 'react-router';
import { Toaster } from 'sonner';
import { SessionProvider } from '../core/session';

// jsdom has no layout; the check box and popovers only need the observer to exist.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};
// The code input asks which element sits under its boxes; jsdom does no hit testing.
document.elementFromPoint ??= () => null;

function Landing({ name }: { name: string }) {
  const state: unknown = useLocation().state;
  return (
    <p data-testid="landed">
      {name}
      {state ? ` ${JSON.stringify(state)}` : ''}
    </p>
  );
}

const NEIGHBOURS = [
  '/',
  '/login',
  '/verify-login',
  '/verify-email',
  '/pending-approval',
  '/register',
  '/forgot-password',
];

export function renderRoute(
  path: string,
  element: ReactElement,
  options: { state?: unknown; search?: string } = {},
) {
  const queryClient = new QueryClient({
    defaultOptions: { queries: { retry: false }, mutations: { retry: false } },
  });
  const router = createMemoryRouter(
    [
      { path, element },
      ...NEIGHBOURS.filter((p) => p !== path).map((p) => ({
        path: p,
        element: <Landing name={p} />,
      })),
    ],
    { initialEntries: [{ pathname: path, search: options.search ?? '', state: options.state }] },
  );
  const view = render(
    <QueryClientProvider client={queryClient}>
      <SessionProvider>
        <RouterProvider router={router} />
        <Toaster />
      </SessionProvider>
    </QueryClientProvider>,
  );
  return { ...view, router, queryClient };
}

export interface FakeVault {
  secrets: Map<string, string>;
  calls: string[];
}

/** A shell whose credential vault keeps secrets in memory, or fails every call when `broken`. */
export function installVaultBridge(
  secrets: Record<string, string> = {},
  broken = false,
): FakeVault {
  const vault: FakeVault = { secrets: new Map(Object.entries(secrets)), calls: [] };
  window.__LUMORA_BRIDGE__ = {
    async invoke(command, rawArgs = {}) {
      const args = rawArgs as { email?: string; secret?: string };
      vault.calls.push(`${command} ${args.email ?? ''}`);
      if (broken) throw 'secret service unavailable';
      const key = String(args.email);
      switch (command) {
        case 'credential_read':
          return vault.secrets.get(key) ?? null;
        case 'credential_store':
          vault.secrets.set(key, String(args.secret));
          return null;
        case 'credential_delete':
          vault.secrets.delete(key);
          return null;
        default:
          throw `unknown command ${command}`;
      }
    },
  };
  return vault;
}
