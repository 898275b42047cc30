import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { OrgMembership } from '../src/auth/identity.js';
import { assertOwnerOrStaff, callerOf, type Caller } from '../src/http/guards.js';
import { ServiceError } from '../src/http/errors.js';
import { ORG_IDS } from '../src/store/seed.js';
import type { SignInSession, User } from '../src/store/types.js';
import { EMAILS, startService, type Service } from './harness.js';

let svc: Service;
beforeAll(async () => {
  svc = await startService({
    // Probe routes exercise the guards exactly as later areas will combine them.
    extend: (app, guards) => {
      const ok = async (request: Parameters<typeof callerOf>[0]) => ({
        data: callerOf(request).user.email,
      });
      app.get('/probe/edit', { preHandler: [guards.authenticate, guards.requireOrgEdit] }, ok);
      app.get(
        '/probe/teacher',
        { preHandler: [guards.authenticate, guards.requireOrgRole('teacher')] },
        ok,
      );
      app.get(
        '/probe/platform',
        { preHandler: [guards.authenticate, guards.requirePlatformAdmin] },
        ok,
      );
    },
  });
});
afterAll(() => svc.close());

async function tokenFor(email: string, orgId?: string): Promise<string> {
  const session = await svc.signIn(email);
  if (orgId === undefined) return session.accessToken;
  const entered = await svc.api('POST', '/auth/context', {
    token: session.accessToken,
    body: { orgId },
  });
  return entered.body.data.accessToken;
}

describe('route guards', () => {
  it.each([
    {
      who: 'teacher with edit permission',
      email: EMAILS.twoOrgTeacher,
      org: ORG_IDS.bachKhoa,
      probe: 'edit',
      status: 200,
    },
    {
      who: 'teacher with view permission',
      email: EMAILS.twoOrgTeacher,
      org: ORG_IDS.saoMai,
      probe: 'edit',
      status: 403,
    },
    { who: 'owner', email: EMAILS.owner, org: undefined, probe: 'edit', status: 200 },
    { who: 'learner', email: EMAILS.learner, org: undefined, probe: 'edit', status: 403 },
    {
      who: 'platform admin without organization',
      email: EMAILS.admin,
      org: undefined,
      probe: 'edit',
      status: 403,
    },
    { who: 'teacher', email: EMAILS.oneOrgTeacher, org: undefined, probe: 'teacher', status: 200 },
    {
      who: 'owner (role admin)',
      email: EMAILS.owner,
      org: undefined,
      probe: 'teacher',
      status: 403,
    },
    { who: 'platform admin', email: EMAILS.admin, org: undefined, probe: 'platform', status: 200 },
    {
      who: 'organization owner',
      email: EMAILS.owner,
      org: undefined,
      probe: 'platform',
      status: 403,
    },
  ])('$who on $probe → $status', async ({ email, org, probe, status }) => {
    const reply = await svc.call('GET', `/probe/${probe}`, { token: await tokenFor(email, org) });
    expect(reply.status).toBe(status);
    if (status === 200) expect(reply.body.data).toBe(email);
    else expect(reply.body.error).toBe('ForbiddenError');
  });

  it('checks the token before anything else', async () => {
    const reply = await svc.call('GET', '/probe/platform');
    expect(reply.status).toBe(401);
  });
});

describe('ownership check', () => {
  const user = (id: string, platformRole: 'admin' | null = null) => ({ id, platformRole }) as User;
  const org = (orgId: string, role: OrgMembership['role']): OrgMembership => ({
    orgId,
    name: 'x',
    slug: 'x',
    role,
    permission: 'edit',
    isOwner: false,
  });
  const caller = (u: User, o: OrgMembership | null): Caller => ({
    user: u,
    session: {} as SignInSession,
    org: o,
  });

  it.each([
    { who: 'the owner', c: caller(user('u1'), null), allowed: true },
    { who: 'a platform administrator', c: caller(user('u9', 'admin'), null), allowed: true },
    {
      who: 'a teacher of the resource organization',
      c: caller(user('u2'), org('o1', 'teacher')),
      allowed: true,
    },
    {
      who: 'an admin of the resource organization',
      c: caller(user('u2'), org('o1', 'admin')),
      allowed: true,
    },
    {
      who: 'a learner of the same organization',
      c: caller(user('u2'), org('o1', 'student')),
      allowed: false,
    },
    {
      who: 'a teacher of another organization',
      c: caller(user('u2'), org('o2', 'teacher')),
      allowed: false,
    },
    { who: 'anyone else without an organization', c: caller(user('u2'), null), allowed: false },
  ])('$who → allowed: $allowed', ({ c, allowed }) => {
    const attempt = () => assertOwnerOrStaff(c, 'u1', 'o1');
    if (allowed) expect(attempt).not.toThrow();
    else expect(attempt).toThrow(ServiceError);
  });

  it('does not let staff through when the resource has no organization', () => {
    expect(() => assertOwnerOrStaff(caller(user('u2'), org('o1', 'teacher')), 'u1')).toThrow(
      ServiceError,
    );
  });
});
