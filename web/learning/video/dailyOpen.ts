import { useEffect } from 'react';
import { toCalendarDate } from '../../core/dates';
import { sessionStore, type Session, type Space } from '../../core/session';
import { contentEvent } from '../../core/contract/analytics';
import { sendBackgroundReport } from './backgroundReport';

// One "application opened" event per learner, organization and day. The marker names the user
// too, so a second person signing in on the same machine the same day is still counted.

export const VISIT_KEY = 'lumora.visit';

export function organizationKey(session: Session, space: Space | null): string {
  if (space?.mode === 'workspace' && space.orgId) return space.orgId;
  return session.user.org?.orgId ?? 'personal';
}

export function visitMarker(day: string, userId: string, orgKey: string): string {
  return `${day}|${userId}|${orgKey}`;
}

/**
 * A stable UUID-shaped id for (user, organization, day), so the service can count one open per
 * triple however often the event arrives.
 */
export async function appOpenedSessionId(
  userId: string,
  orgKey: string,
  day: string,
): Promise<string> {
  const text = new TextEncoder().encode(`app_opened:${userId}:${orgKey}:${day}`);
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', text));
  const h = Array.from(digest.subarray(0, 16), (b) => b.toString(16).padStart(2, '0')).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-4${h.slice(13, 16)}-a${h.slice(17, 20)}-${h.slice(20, 32)}`;
}

function readMarker(): string | null {
  try {
    return window.localStorage.getItem(VISIT_KEY);
  } catch {
    return null;
  }
}

function writeMarker(value: string): void {
  try {
    window.localStorage.setItem(VISIT_KEY, value);
  } catch {
    // without storage the event is simply sent again next time; the service de-duplicates
  }
}

const inFlight = new Set<string>();

/** Sends today's open event unless this user and organization already sent it. */
export async function reportAppOpened(now: Date = new Date()): Promise<void> {
  const session = sessionStore.get();
  if (!session) return;
  const orgKey = organizationKey(session, sessionStore.getSpace());
  const day = toCalendarDate(now);
  const marker = visitMarker(day, session.user.id, orgKey);
  if (readMarker() === marker || inFlight.has(marker)) return;
  inFlight.add(marker);
  try {
    const sessionId = await appOpenedSessionId(session.user.id, orgKey, day);
    await sendBackgroundReport(contentEvent, { body: { eventType: 'app_opened', sessionId } });
    writeMarker(marker);
  } catch {
    // tried again at the next start or when the window comes back
  } finally {
    inFlight.delete(marker);
  }
}

/** Mounted once by each application layout for the signed-in user. */
export function useDailyAppOpenReport(): void {
  useEffect(() => {
    void reportAppOpened();
    const onVisibility = () => {
      if (document.visibilityState === 'visible') void reportAppOpened();
    };
    // A space switch changes the organization: that is a new open for that organization.
    const unsubscribe = sessionStore.subscribe(() => void reportAppOpened());
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      unsubscribe();
    };
  }, []);
}
