import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Bell } from 'lucide-react';
import { toast } from '../../core/ui/Toaster';
import { useStoredSession } from '../../core/session/hooks';
import { Button } from '../../core/ui/Button';
import { safeActionPath } from '../actionPath';
import { notificationKeys, summaryQuery } from '../keys';
import { EVENTS, notificationStream } from '../stream';

// The pop-over and its list load on the first open: the bell sits on every screen, the
// learner's first one included.
const BellPopover = lazy(() => import('./BellPopover'));

/** The badge's text: nothing for 0, the number up to 99, then "99+". */
export function unreadBadge(unread: number | undefined): string | null {
  if (!unread || unread <= 0) return null;
  return unread > 99 ? '99+' : String(unread);
}

function readNew(payload: unknown): { title?: string; body?: string; actionUrl?: string } {
  if (!payload || typeof payload !== 'object') return {};
  const { title, body, actionUrl } = payload as Record<string, unknown>;
  return {
    title: typeof title === 'string' && title.trim() ? title : undefined,
    body: typeof body === 'string' && body ? body : undefined,
    actionUrl: typeof actionUrl === 'string' ? actionUrl : undefined,
  };
}

/** Refreshes every notification query on live events and announces new ones. */
function useLiveNotifications(enabled: boolean) {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const pathRef = useRef(pathname);
  useEffect(() => {
    pathRef.current = pathname;
  }, [pathname]);

  useEffect(() => {
    if (!enabled) return;
    const refresh = () => void queryClient.invalidateQueries({ queryKey: notificationKeys.all });
    const offReconnect = notificationStream.onReconnect(refresh);
    const offNew = notificationStream.subscribe(EVENTS.notificationNew, (payload) => {
      refresh();
      if (pathRef.current === '/notifications') return;
      const { title, body, actionUrl } = readNew(payload);
      if (!title) return;
      const target = safeActionPath(actionUrl);
      toast(title, {
        description: body,
        action: target ? { label: 'Mở', onClick: () => void navigate(target) } : undefined,
      });
    });
    return () => {
      offReconnect();
      offNew();
    };
  }, [enabled, navigate, queryClient]);
}

export function NotificationBell() {
  const session = useStoredSession();
  const signedIn = Boolean(session);
  const summary = useQuery({ ...summaryQuery, enabled: signedIn });
  const [open, setOpen] = useState(false);
  const [loaded, setLoaded] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  useLiveNotifications(signedIn);
  if (!signedIn) return null;
  const badge = unreadBadge(summary.data?.unread);

  return (
    <>
      <Button
        ref={buttonRef}
        variant="ghost"
        size="icon-sm"
        className="relative"
        aria-label="Thông báo"
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={() => {
          setLoaded(true);
          setOpen((value) => !value);
        }}
      >
        <Bell aria-hidden="true" />
        {badge && (
          <span
            data-testid="notification-badge"
            className="absolute -top-1 -right-1 flex h-4 min-w-4 items-center justify-center rounded-full bg-destructive px-1 text-[10px] leading-none font-semibold text-white"
          >
            {badge}
            <span className="sr-only"> thông báo chưa đọc</span>
          </span>
        )}
      </Button>
      {loaded && (
        <Suspense fallback={null}>
          <BellPopover open={open} onOpenChange={setOpen} anchor={buttonRef} />
        </Suspense>
      )}
    </>
  );
}
