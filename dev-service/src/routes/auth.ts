import type { FastifyInstance } from 'fastify';
import { effectiveMembership, sessionUser, signInContext, spacesOf } from '../auth/identity.js';
import { sessionView } from '../auth/session-view.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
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
import { deviceOf } from './schemas.js';
import {
  resendSignInCode,
  startSignIn,
  verifySignInCode,
} from '../../../web/core/contract/auth.js';
import { listSessions } from '../../../web/core/contract/account.js';
import {
  refreshSession,
  signOut,
  switchContext,
  switchToLinkedStudent,
} from '../../../web/core/contract/session.js';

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

  route(api, startSignIn, [], async ({ body }) => {
    const user = db.findUserByEmail(body.email);
    const passwordOk = user
      ? await verifyPassword(body.password, user.passwordHash)
      : await verifyAgainstDecoy(body.password);
    if (!user || !passwordOk) throw unauthorized(INVALID_CREDENTIALS);
    if (user.status === 'suspended') throw unauthorized(SUSPENDED);
    if (user.status === 'pending') {
      mailer.sendCode('verify-email', user.email, codes.issue('verify-email', user.email));
      return { nextStep: 'verify-email' };
    }
    if (user.status === 'registered') throw unauthorized(NOT_APPROVED);
    mailer.sendCode('sign-in', user.email, codes.issue('sign-in', user.email));
    return { nextStep: 'verify-otp' };
  });

  route(api, verifySignInCode, [], ({ request, body }) => {
    const user = db.findUserByEmail(body.email);
    if (!user || codes.check('sign-in', user.email, body.otp) !== 'ok')
      throw unprocessable(INVALID_CODE);
    // The account may have been suspended between the two steps.
    refuseBlocked(user);
    if (user.status === 'approved') user.status = 'active';
    const orgId = signInContext(db, user);
    const issued = sessions.open(user, deviceOf(body), request.ip, orgId);
    return {
      accessToken: issued.accessToken,
      refreshToken: issued.refreshToken,
      user: sessionUser(db, user, orgId),
    };
  });

  route(api, resendSignInCode, [], ({ body }) => {
    const result = codes.resend('sign-in', body.email);
    if (result.kind === 'cooldown') throw tooManyRequests();
    if (result.kind === 'sent') mailer.sendCode('sign-in', body.email, result.code);
    // Unknown addresses get the same answer, so the endpoint does not reveal accounts.
    return null;
  });

  route(api, refreshSession, [], ({ body }) => {
    const refreshed = sessions.refresh(body.refreshToken);
    if (!refreshed) throw unauthorized('Invalid refresh token');
    return {
      accessToken: refreshed.accessToken,
      user: sessionUser(db, refreshed.user, refreshed.orgId),
    };
  });

  route(api, listSessions, [guards.authenticate], ({ request }) => {
    const caller = callerOf(request);
    const list = db
      .sessionsOf(caller.user.id)
      .sort((a, b) => b.createdAt - a.createdAt)
      .map((s) => sessionView(ctx, s, caller));
    return list;
  });

  route(api, signOut, [guards.authenticate], ({ request, body }) => {
    const caller = callerOf(request);
    sessions.revoke(caller.session.id);
    if (body.refreshToken) sessions.revokeRefreshToken(body.refreshToken, caller.user.id);
    return null;
  });

  route(api, switchContext, [guards.authenticate], ({ request, body }) => {
    const caller = callerOf(request);
    const { orgId } = body;
    const org = orgId === null ? null : effectiveMembership(db, caller.user, orgId);
    if (org === undefined) throw forbidden('You are not a member of this organization');
    return {
      accessToken: sessions.issueAccess(caller.session, orgId),
      org,
      spaces: spacesOf(db, caller.user),
    };
  });

  route(api, switchToLinkedStudent, [guards.authenticate], ({ request, body }) => {
    const caller = callerOf(request);
    const student = db.linkedStudentOf(caller.user.id);
    if (!student) throw notFound('Linked student account not found');
    refuseBlocked(student);
    const orgId = signInContext(db, student);
    const issued = sessions.open(student, deviceOf(body), request.ip, orgId);
    return {
      accessToken: issued.accessToken,
      refreshToken: issued.refreshToken,
      user: sessionUser(db, student, orgId),
    };
  });
}
