import { readJsonBody, send } from '../api/transport';
import { sessionStore, type SessionStore } from './SessionStore';
import type { Session } from './types';

// Ending sessions talks to the service directly rather than through the request path: that
// path refreshes tokens and ends sessions itself when a refresh fails, and it calls in here.

async function deleteCurrent(accessToken: string, refreshToken?: string): Promise<Response> {
  return send(
    '/auth/sessions/current',
    { method: 'DELETE', body: refreshToken ? { refreshToken } : {} },
    accessToken,
  );
}

async function renewedAccessToken(refreshToken: string): Promise<string | null> {
  const response = await send(
    '/auth/sessions/refresh',
    { method: 'POST', body: { refreshToken } },
    null,
  );
  if (!response.ok) return null;
  const body = await readJsonBody(response);
  const data = (body as { data?: { accessToken?: unknown } } | undefined)?.data;
  return typeof data?.accessToken === 'string' ? data.accessToken : null;
}

/**
 * Ends one session on the service, best effort. The service ends a session only for a live
 * access token; a stashed one may have lapsed long ago, so its refresh token buys a fresh one.
 * Never rejects: whatever cannot be ended here runs out on the service by itself.
 */
export async function revokeOnService(session: Session): Promise<void> {
  try {
    const response = await deleteCurrent(session.accessToken, session.refreshToken);
    if (response.status !== 401 || !session.refreshToken) return;
    const fresh = await renewedAccessToken(session.refreshToken);
    if (fresh) await deleteCurrent(fresh, session.refreshToken);
  } catch {
    // Offline or refused: nothing more can be done from here.
  }
}

/**
 * Ends every session of this page, locally at once and then on the service: the current one
 * and, in the student view, the staff member's own. Used by sign-out and by a failed refresh,
 * so neither leaves the other session behind for the next person at this machine.
 */
export async function endEverySession(store: SessionStore = sessionStore): Promise<void> {
  const ended = store.endAll();
  await Promise.all(ended.map(revokeOnService));
}
