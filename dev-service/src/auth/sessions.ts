import type { Clock } from '../clock.js';
import type { ServiceConfig } from '../config.js';
import type { Database } from '../store/database.js';
import type { AccessTokenRecord, Device, SignInSession, User } from '../store/types.js';
import { digest, newId, newToken } from '../security/tokens.js';
import { storedDeviceLimit } from '../admin/device-policy.js';

export interface IssuedSession {
  session: SignInSession;
  accessToken: string;
  refreshToken: string;
}

export type AccessCheck =
  | { ok: true; record: AccessTokenRecord; user: User; session: SignInSession }
  | { ok: false; reason: 'unknown' | 'expired' | 'revoked' };

/** Sign-in sessions and the two kinds of tokens bound to them. */
export class SessionManager {
  constructor(
    private readonly db: Database,
    private readonly clock: Clock,
    private readonly config: Pick<
      ServiceConfig,
      'accessTokenTtlSeconds' | 'refreshTokenTtlSeconds'
    >,
  ) {}

  open(user: User, device: Device, ipAddress: string, orgId: string | null): IssuedSession {
    this.makeRoomForDevice(user, device);
    const now = this.clock.now();
    const session: SignInSession = {
      id: newId(),
      userId: user.id,
      ...device,
      ipAddress,
      createdAt: now,
      lastActiveAt: now,
      expiresAt: now + this.config.refreshTokenTtlSeconds * 1000,
      revokedAt: null,
    };
    this.db.sessions.set(session.id, session);
    const refreshToken = newToken('lrt');
    this.db.refreshTokens.set(digest(refreshToken), {
      sessionId: session.id,
      userId: user.id,
      orgId,
      expiresAt: session.expiresAt,
      revokedAt: null,
    });
    return { session, accessToken: this.issueAccess(session, orgId), refreshToken };
  }

  issueAccess(session: SignInSession, orgId: string | null): string {
    const token = newToken('lat');
    this.pruneExpiredAccess();
    this.db.accessTokens.set(digest(token), {
      sessionId: session.id,
      userId: session.userId,
      orgId,
      expiresAt: this.clock.now() + this.config.accessTokenTtlSeconds * 1000,
    });
    return token;
  }

  checkAccess(token: string): AccessCheck {
    const record = this.db.accessTokens.get(digest(token));
    if (!record) return { ok: false, reason: 'unknown' };
    const now = this.clock.now();
    if (now >= record.expiresAt) return { ok: false, reason: 'expired' };
    const session = this.db.sessions.get(record.sessionId);
    const user = this.db.users.get(record.userId);
    if (!session || !user || !this.isLive(session) || user.status === 'suspended') {
      return { ok: false, reason: 'revoked' };
    }
    session.lastActiveAt = now;
    return { ok: true, record, user, session };
  }

  /** A new access token in the refresh token's context, or undefined when the refresh token is dead. */
  refresh(
    refreshToken: string,
  ): { accessToken: string; user: User; orgId: string | null } | undefined {
    const record = this.db.refreshTokens.get(digest(refreshToken));
    if (!record || record.revokedAt !== null || this.clock.now() >= record.expiresAt)
      return undefined;
    const session = this.db.sessions.get(record.sessionId);
    const user = this.db.users.get(record.userId);
    if (!session || !user || !this.isLive(session) || user.status === 'suspended') return undefined;
    session.lastActiveAt = this.clock.now();
    return { accessToken: this.issueAccess(session, record.orgId), user, orgId: record.orgId };
  }

  isLive(session: SignInSession): boolean {
    return session.revokedAt === null && this.clock.now() < session.expiresAt;
  }

  /** Ends a session: its refresh token and every access token issued for it stop working. */
  revoke(sessionId: string): void {
    const now = this.clock.now();
    const session = this.db.sessions.get(sessionId);
    if (session && session.revokedAt === null) session.revokedAt = now;
    for (const record of this.db.refreshTokens.values()) {
      if (record.sessionId === sessionId && record.revokedAt === null) record.revokedAt = now;
    }
    for (const [key, record] of this.db.accessTokens) {
      if (record.sessionId === sessionId) this.db.accessTokens.delete(key);
    }
  }

  /** Ends every live session of a user, wherever it was opened; answers how many. */
  revokeAllOf(userId: string): number {
    const live = this.db.sessionsOf(userId).filter((s) => this.isLive(s));
    for (const session of live) this.revoke(session.id);
    return live.length;
  }

  /** Revokes a refresh token presented by its owner; anyone else's token is left alone. */
  revokeRefreshToken(refreshToken: string, userId: string): void {
    const record = this.db.refreshTokens.get(digest(refreshToken));
    if (record && record.userId === userId) this.revoke(record.sessionId);
  }

  /**
   * Learners hold live sessions on at most the stored number of devices: a sign-in from one more
   * device ends the sessions of the device signed in longest ago. Staff are not limited, and a
   * sign-in from a device that already holds a session takes no new place.
   */
  private makeRoomForDevice(user: User, device: Device): void {
    const limit = storedDeviceLimit(this.db);
    if (limit === undefined || user.platformRole === 'admin') return;
    if (this.db.membershipsOf(user.id).some((m) => m.role !== 'student')) return;
    const byDevice = new Map<string, SignInSession[]>();
    for (const session of this.db.sessionsOf(user.id).filter((s) => this.isLive(s))) {
      const key = session.deviceId ?? session.id;
      byDevice.set(key, [...(byDevice.get(key) ?? []), session]);
    }
    if (device.deviceId !== null && byDevice.has(device.deviceId)) return;
    const oldestFirst = [...byDevice.values()].sort(
      (a, b) => Math.min(...a.map((s) => s.createdAt)) - Math.min(...b.map((s) => s.createdAt)),
    );
    while (oldestFirst.length >= limit) {
      for (const session of oldestFirst.shift() ?? []) this.revoke(session.id);
    }
  }

  private pruneExpiredAccess(): void {
    const now = this.clock.now();
    for (const [key, record] of this.db.accessTokens)
      if (now >= record.expiresAt) this.db.accessTokens.delete(key);
  }
}
