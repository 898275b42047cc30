import type { ReactNode } from 'react';
import { Navigate, Outlet } from 'react-router';
import { isPlatformAdmin } from '../session/spaces';
import { useSession } from '../session/context';
import { useSpace } from '../session/hooks';
import type { Role } from '../session/types';
import { Spinner } from '../ui/Spinner';

// Each guard shows its children, or the nested routes when used as a route element.
// Every redirect replaces the history entry, so Back never returns to a refused page.

interface GuardProps {
  children?: ReactNode;
}

function Admitted({ children }: GuardProps) {
  return children ?? <Outlet />;
}

const APPROVED_STATUSES = new Set(['approved', 'active']);

export function GuestOnly({ children }: GuardProps) {
  const { session, loading } = useSession();
  if (loading) return null;
  if (session) return <Navigate to="/" replace />;
  return <Admitted>{children}</Admitted>;
}

export function FullWindowSpinner() {
  return (
    <div
      role="status"
      aria-label="Đang tải"
      className="flex h-full min-h-screen items-center justify-center bg-background"
    >
      <Spinner className="size-8 text-primary" />
    </div>
  );
}

export function RequireAuth({ children }: GuardProps) {
  const { session, profile, loading } = useSession();
  if (loading) return <FullWindowSpinner />;
  if (!session) return <Navigate to="/login" replace />;
  if (profile && !APPROVED_STATUSES.has(profile.status ?? '')) {
    return <Navigate to="/pending-approval" replace state={{ email: profile.email }} />;
  }
  return <Admitted>{children}</Admitted>;
}

export function RequireRole({ roles, children }: GuardProps & { roles: readonly Role[] }) {
  const role = useSession().session?.user.role;
  if (!role || !roles.includes(role)) return <Navigate to="/" replace />;
  return <Admitted>{children}</Admitted>;
}

export function RequireOrgContext({ children }: GuardProps) {
  const user = useSession().session?.user;
  const space = useSpace();
  if (user && !user.org && space?.mode !== 'workspace') return <Navigate to="/" replace />;
  return <Admitted>{children}</Admitted>;
}

export function RequirePlatformAdmin({ children }: GuardProps) {
  const user = useSession().session?.user;
  if (!isPlatformAdmin(user)) return <Navigate to="/" replace />;
  return <Admitted>{children}</Admitted>;
}
