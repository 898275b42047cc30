import type { FastifyInstance } from 'fastify';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { forgotPassword, resetPassword, verifyResetCode } from '../../../web/core/contract/auth.js';
import { tooManyRequests, unprocessable } from '../http/errors.js';
import { hashPassword } from '../security/passwords.js';
import { digest, newToken } from '../security/tokens.js';
import { INVALID_CODE } from './auth.js';
export const INVALID_RESET_TOKEN = 'Invalid or expired reset token';

/** Forgotten password: code by e-mail → short-lived reset token → new password. */
export function registerRecoveryRoutes(api: FastifyInstance, ctx: ServiceContext): void {
  const { db, codes, mailer, clock, sessions, recoveryPace, config } = ctx;

  const dropResetTokensOf = (userId: string) => {
    for (const [key, record] of db.passwordResets)
      if (record.userId === userId) db.passwordResets.delete(key);
  };

  // Every address gets the same answer and the same pace, so the call
  // cannot be used to find out which addresses have accounts.
  route(api, forgotPassword, [], async ({ body }) => {
    if (!recoveryPace.admit(body.email)) throw tooManyRequests();
    const user = db.findUserByEmail(body.email);
    // Linked learner accounts have no password of their own to recover.
    if (user && user.linkedToUserId === null) {
      mailer.sendCode('password-reset', user.email, codes.issue('password-reset', user.email));
    }
    return null;
  });

  route(api, verifyResetCode, [], async ({ body }) => {
    const user = db.findUserByEmail(body.email);
    if (!user || codes.check('password-reset', user.email, body.otp) !== 'ok')
      throw unprocessable(INVALID_CODE);
    dropResetTokensOf(user.id);
    const resetToken = newToken('lpr');
    const expiresAt = clock.now() + config.resetTokenTtlSeconds * 1000;
    db.passwordResets.set(digest(resetToken), { userId: user.id, expiresAt, usedAt: null });
    return { resetToken, expiresAt: iso(expiresAt) };
  });

  route(api, resetPassword, [], async ({ body }) => {
    const record = db.passwordResets.get(digest(body.resetToken));
    const user = db.findUserByEmail(body.email);
    if (
      !record ||
      !user ||
      record.userId !== user.id ||
      record.usedAt !== null ||
      clock.now() >= record.expiresAt
    ) {
      throw unprocessable(INVALID_RESET_TOKEN);
    }
    // Spent before the slow hashing, so two requests with one token cannot both pass.
    record.usedAt = clock.now();
    user.passwordHash = await hashPassword(body.newPassword);
    dropResetTokensOf(user.id);
    // Whoever knew the old password is signed out everywhere.
    sessions.revokeAllOf(user.id);
    return null;
  });
}
