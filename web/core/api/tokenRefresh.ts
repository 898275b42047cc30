import { sessionStore } from '../session/SessionStore';
import { withNormalisedRole } from '../session/spaces';
import type { z } from 'zod/mini';
import { refreshSession, switchContext } from '../contract/session';
import type { ContextSwitchResult } from '../session/types';
import { readJsonBody, serviceUrl } from './transport';

/** The envelope's `data` when it fits the declaration, else null. */
function dataOf<S extends z.ZodMiniType>(schema: S, body: unknown): z.output<S> | null {
  if (!body || typeof body !== 'object') return null;
  const parsed = schema.safeParse((body as { data?: unknown }).data);
  return parsed.success ? parsed.data : null;
}

/**
 * Raw context switch used inside the request path (the refresh and the 403 recovery).
 * Yields nothing on any failure; screens switch through `switchContext` instead.
 */
export async function rawContextSwitch(
  orgId: string,
  token: string,
): Promise<ContextSwitchResult | null> {
  try {
    const response = await fetch(serviceUrl('/auth/context'), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: JSON.stringify({ orgId }),
    });
    if (!response.ok) return null;
    return dataOf(switchContext.response, await readJsonBody(response));
  } catch {
    return null;
  }
}

async function runRefresh(refreshToken: string): Promise<string | null> {
  try {
    const response = await fetch(serviceUrl('/auth/sessions/refresh'), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refreshToken }),
    });
    if (!response.ok) return null;
    const data = dataOf(refreshSession.response, await readJsonBody(response));
    if (!data) return null;
    // The session may have been ended while the refresh was on the wire.
    if (!sessionStore.get()) return null;
    sessionStore.setAccessToken(
      data.accessToken,
      data.user ? withNormalisedRole(data.user) : undefined,
    );

    // A refreshed token carries no organization: bind it again to the workspace in use.
    const space = sessionStore.getSpace();
    if (space?.mode === 'workspace' && space.orgId) {
      const switched = await rawContextSwitch(space.orgId, data.accessToken);
      if (switched) sessionStore.applyContextSwitch(switched);
    }
    return sessionStore.get()?.accessToken ?? null;
  } catch {
    return null;
  }
}

let pending: Promise<string | null> | null = null;

/**
 * The shared refresh: whoever arrives while one runs joins it, so a burst of 401s costs one
 * refresh call. It is forgotten as soon as it settles so a later 401 starts afresh.
 */
export function refreshAccessToken(): Promise<string | null> {
  const refreshToken = sessionStore.get()?.refreshToken;
  if (!refreshToken) return Promise.resolve(null);
  if (pending) return pending;
  const run = runRefresh(refreshToken).finally(() => {
    if (pending === run) pending = null;
  });
  pending = run;
  return run;
}
