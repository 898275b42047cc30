import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { tooManyRequests, unprocessable } from '../http/errors.js';
import { hashPassword } from '../security/passwords.js';
import { digest, newToken } from '../security/tokens.js';
import { INVALID_CODE } from './auth.js';
import { emailField, newPasswordField } from './schemas.js';

const emailBody = z.object({ email: emailField });
const verifyBody = z.object({ email: emailField, otp: z.string().max(32) });
const resetBody = z.object({
  email: emailField,
  resetToken: z.string().min(1).max(512),
  newPassword: newPasswordField,
});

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
  api.post('/auth/password/forgot', async (request) => {
    const body = parseInput(emailBody, request.body);
    if (!recoveryPace.admit(body.email)) throw tooManyRequests();
    const user = db.findUserByEmail(body.email);
    // Linked learner accounts have no password of their own to recover.
    if (user && user.linkedToUserId === null) {
      mailer.sendCode('password-reset', user.email, codes.issue('password-reset', user.email));
    }
    return envelope(null);
  });

  api.post('/auth/password/reset/verify', async (request) => {
    const body = parseInput(verifyBody, request.body);
    const user = db.findUserByEmail(body.email);
    if (!user || codes.check('password-reset', user.email, body.otp) !== 'ok')
      throw unprocessable(INVALID_CODE);
    dropResetTokensOf(user.id);
    const resetToken = newToken('lpr');
    const expiresAt = clock.now() + config.resetTokenTtlSeconds * 1000;
    db.passwordResets.set(digest(resetToken), { userId: user.id, expiresAt, usedAt: null });
    return envelope({ resetToken, expiresAt: iso(expiresAt) });
  });

  api.post('/auth/password/reset', async (request) => {
    const body = parseInput(resetBody, request.body);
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
    return envelope(null);
  });
}
