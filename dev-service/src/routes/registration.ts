import type { FastifyInstance } from 'fastify';
import { statusAfterVerification } from '../auth/approval.js';
import { HOME_ORG_SLUG } from '../auth/identity.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import {
  registerAccount,
  resendVerification,
  verifyEmail,
} from '../../../web/core/contract/auth.js';
import { badRequest, conflict, tooManyRequests, unprocessable } from '../http/errors.js';
import { hashPassword } from '../security/passwords.js';
import { newId } from '../security/tokens.js';
import { normalizeEmail } from '../store/database.js';
import { INVALID_CODE } from './auth.js';
export const EMAIL_TAKEN = 'Email already registered';

/** Birth dates in the future or before 1900 are typing mistakes, not people. */
export function assertPlausibleBirthDate(dob: string | null | undefined, now: number): void {
  if (!dob) return;
  if (dob < '1900-01-01' || Date.parse(`${dob}T00:00:00Z`) > now)
    throw badRequest('Invalid request', [
      { path: 'dob', message: 'Date of birth is not plausible' },
    ]);
}

/** Self-service sign-up: an account that verifies its address, then waits for approval. */
export function registerRegistrationRoutes(api: FastifyInstance, ctx: ServiceContext): void {
  const { db, codes, mailer, clock } = ctx;

  route(api, registerAccount, [], async ({ body, reply }) => {
    const now = clock.now();
    assertPlausibleBirthDate(body.dob, now);
    if (db.findUserByEmail(body.email)) throw conflict(EMAIL_TAKEN);
    const passwordHash = await hashPassword(body.password);
    // The address may have been taken while the password was being hashed.
    if (db.findUserByEmail(body.email)) throw conflict(EMAIL_TAKEN);

    const user = db.addUser({
      id: newId(),
      email: normalizeEmail(body.email),
      fullName: body.fullName,
      passwordHash,
      status: 'pending',
      platformRole: null,
      phone: null,
      avatarUrl: null,
      createdAt: now,
      linkedToUserId: null,
    });
    // Self-registered learners join the platform's own organization, whose
    // approval settings then decide whether a person must look at them.
    const home = db.findOrganizationBySlug(HOME_ORG_SLUG);
    if (home) {
      db.addMembership({
        orgId: home.id,
        userId: user.id,
        role: 'student',
        permission: 'view',
        isOwner: false,
        active: true,
        joinedAt: now,
      });
    }
    if (body.dob || body.occupation || body.institution) {
      db.studentProfiles.set(user.id, {
        userId: user.id,
        dob: body.dob ?? null,
        occupation: body.occupation ?? null,
        institution: body.institution ?? null,
        updatedAt: now,
      });
    }
    mailer.sendCode('verify-email', user.email, codes.issue('verify-email', user.email));
    reply.status(201);
    return {
      id: user.id,
      email: user.email,
      fullName: user.fullName,
      status: user.status,
    };
  });

  route(api, verifyEmail, [], async ({ body }) => {
    const user = db.findUserByEmail(body.email);
    if (!user || user.status !== 'pending') throw unprocessable(INVALID_CODE);
    if (codes.check('verify-email', user.email, body.otp) !== 'ok')
      throw unprocessable(INVALID_CODE);
    user.status = statusAfterVerification(db, user, clock.now());
    return { email: user.email, status: user.status };
  });

  route(api, resendVerification, [], async ({ body }) => {
    const user = db.findUserByEmail(body.email);
    // A live code may have died from wrong tries or age; an unverified
    // account still deserves a new one.
    const result = codes.resend('verify-email', body.email, user?.status === 'pending');
    if (result.kind === 'cooldown') throw tooManyRequests();
    if (result.kind === 'sent') mailer.sendCode('verify-email', body.email, result.code);
    return null;
  });
}
