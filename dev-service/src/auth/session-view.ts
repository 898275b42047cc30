import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import type { Caller } from '../http/guards.js';
import type { SignInSession } from '../store/types.js';

/** A sign-in session as its owner sees it on the account page. */
export function sessionView(ctx: ServiceContext, session: SignInSession, caller: Caller) {
  return {
    id: session.id,
    deviceType: session.deviceType,
    deviceName: session.deviceName,
    deviceId: session.deviceId,
    location: session.location,
    ipAddress: session.ipAddress,
    createdAt: iso(session.createdAt),
    lastActiveAt: iso(session.lastActiveAt),
    expiresAt: iso(session.expiresAt),
    revokedAt: session.revokedAt === null ? null : iso(session.revokedAt),
    isCurrent: ctx.sessions.isLive(session),
    // The session the request came from, so the list can say "this device".
    isThisDevice: session.id === caller.session.id,
  };
}
