import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import { effectiveMembership, sessionUser, signInContext, spacesOf } from '../auth/identity.js';
import { sessionView } from '../auth/session-view.js';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import {
  forbidden,
  notFound,
  tooManyRequests,
  unauthorized,
  unprocessable,
} from '../http/errors.js';
import { callerOf, type Guards } from '../http/guards.js';
import { verifyAgainstDecoy, verifyPassword } from '../security/passwords.js';
import type { User } from '../store/types.js';
import { deviceFields, deviceOf, emailField } from './schemas.js';

const signInBody = z.object({
  email: emailField,
  password: z.string().min(1).max(1024),
  ...deviceFields,
});
const verifyBody = z.object({ email: emailField, otp: z.string().max(32), ...deviceFields });
const emailBody = z.object({ email: emailField });
const refreshBody = z.object({ refreshToken: z.string().min(1).max(512) });
const contextBody = z.object({ orgId: z.string().min(1).max(64).nullable() });
const signOutBody = z.object({ refreshToken: z.string().max(512).nullish() });

export const INVALID_CREDENTIALS = 'Invalid email or password';
export const NOT_APPROVED = 'Account is not yet approved';
export const SUSPENDED = 'Account is suspended';
export const INVALID_CODE = 'Invalid or expired code';

/** Accounts that may not hold a session, whatever step they are at. */
function refuseBlocked(user: User): void {
  if (user.status === 'suspended') throw unauthorized(SUSPENDED);
  if (user.status === 'registered') throw unauthorized(NOT_APPROVED);
  if (user.status === 'pending') throw unauthorized('Email address is not verified');
}

export function registerAuthRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const { db, codes, mailer, sessions } = ctx;

  api.post('/auth/sessions', async (request) => {
    const body = parseInput(signInBody, request.body);
    const user = db.findUserByEmail(body.email);
    const passwordOk = user
      ? await verifyPassword(body.password, user.passwordHash)
      : await verifyAgainstDecoy(body.password);
    if (!user || !passwordOk) throw unauthorized(INVALID_CREDENTIALS);
    if (user.status === 'suspended') throw unauthorized(SUSPENDED);
    if (user.status === 'pending') {
      mailer.sendCode('verify-email', user.email, codes.issue('verify-email', user.email));
      return envelope({ nextStep: 'verify-email' });
    }
    if (user.status === 'registered') throw unauthorized(NOT_APPROVED);
    mailer.sendCode('sign-in', user.email, codes.issue('sign-in', user.email));
    return envelope({ nextStep: 'verify-otp' });
  });

  api.post('/auth/sessions/verify-otp', async (request) => {
    const body = parseInput(verifyBody, request.body);
    const user = db.findUserByEmail(body.email);
    if (!user || codes.check('sign-in', user.email, body.otp) !== 'ok')
      throw unprocessable(INVALID_CODE);
    // The account may have been suspended between the two steps.
    refuseBlocked(user);
    if (user.status === 'approved') user.status = 'active';
    const orgId = signInContext(db, user);
    const issued = sessions.open(user, deviceOf(body), request.ip, orgId);
    return envelope({
      accessToken: issued.accessToken,
      refreshToken: issued.refreshToken,
      user: sessionUser(db, user, orgId),
    });
  });

  api.post('/auth/sessions/resend-otp', async (request) => {
    const body = parseInput(emailBody, request.body);
    const result = codes.resend('sign-in', body.email);
    if (result.kind === 'cooldown') throw tooManyRequests();
    if (result.kind === 'sent') mailer.sendCode('sign-in', body.email, result.code);
    // Unknown addresses get the same answer, so the endpoint does not reveal accounts.
    return envelope(null);
  });

  api.post('/auth/sessions/refresh', async (request) => {
    const body = parseInput(refreshBody, request.body);
    const refreshed = sessions.refresh(body.refreshToken);
    if (!refreshed) throw unauthorized('Invalid refresh token');
    return envelope({
      accessToken: refreshed.accessToken,
      user: sessionUser(db, refreshed.user, refreshed.orgId),
    });
  });

  api.get('/auth/sessions', { preHandler: guards.authenticate }, async (request) => {
    const caller = callerOf(request);
    const list = db
      .sessionsOf(caller.user.id)
      .sort((a, b) => b.createdAt - a.createdAt)
      .map((s) => sessionView(ctx, s, caller));
    return envelope(list);
  });

  api.delete('/auth/sessions/current', { preHandler: guards.authenticate }, async (request) => {
    const caller = callerOf(request);
    const body = parseInput(signOutBody, request.body);
    sessions.revoke(caller.session.id);
    if (body.refreshToken) sessions.revokeRefreshToken(body.refreshToken, caller.user.id);
    return envelope(null);
  });

  api.post('/auth/context', { preHandler: guards.authenticate }, async (request) => {
    const caller = callerOf(request);
    const { orgId } = parseInput(contextBody, request.body);
    const org = orgId === null ? null : effectiveMembership(db, caller.user, orgId);
    if (org === undefined) throw forbidden('You are not a member of this organization');
    return envelope({
      accessToken: sessions.issueAccess(caller.session, orgId),
      org,
      spaces: spacesOf(db, caller.user),
    });
  });

  api.post('/auth/linked-student/switch', { preHandler: guards.authenticate }, async (request) => {
    const caller = callerOf(request);
    const body = parseInput(z.object(deviceFields), request.body);
    const student = db.linkedStudentOf(caller.user.id);
    if (!student) throw notFound('Linked student account not found');
    refuseBlocked(student);
    const orgId = signInContext(db, student);
    const issued = sessions.open(student, deviceOf(body), request.ip, orgId);
    return envelope({
      accessToken: issued.accessToken,
      refreshToken: issued.refreshToken,
      user: sessionUser(db, student, orgId),
    });
  });
}
