import { randomBytes } from 'node:crypto';
import type { FastifyInstance } from 'fastify';
import { profileOf } from '../auth/identity.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { conflict, forbidden } from '../http/errors.js';
import { callerOf, orgCallerOf, type Guards } from '../http/guards.js';
import { hashPassword } from '../security/passwords.js';
import { createLinkedStudent, me } from '../../../web/core/contract/session.js';
import { newId } from '../security/tokens.js';

/** `lan@lumora.vn` → `lan+hocvien@lumora.vn`: one learner account per staff member. */
export function linkedStudentEmail(staffEmail: string): string {
  const at = staffEmail.lastIndexOf('@');
  return `${staffEmail.slice(0, at)}+hocvien${staffEmail.slice(at)}`;
}

export function registerMeRoutes(api: FastifyInstance, ctx: ServiceContext, guards: Guards): void {
  const { db, clock } = ctx;

  route(api, me, [guards.authenticate], ({ request }) => {
    const caller = callerOf(request);
    return profileOf(db, caller.user, caller.org?.orgId ?? null);
  });

  route(
    api,
    createLinkedStudent,
    [guards.authenticate, guards.requireOrgRole('admin', 'teacher')],
    async ({ request, reply }) => {
      const { user, org } = orgCallerOf(request);
      if (user.linkedToUserId !== null)
        throw forbidden('A linked student account cannot have its own');
      if (db.linkedStudentOf(user.id)) throw conflict('Linked student account already exists');
      const email = linkedStudentEmail(user.email);
      if (db.findUserByEmail(email)) throw conflict('Linked student account already exists');
      const now = clock.now();
      const student = db.addUser({
        id: newId(),
        email,
        fullName: `${user.fullName} (học viên)`,
        // Nobody knows this password: the account is entered only through the switch.
        passwordHash: await hashPassword(randomBytes(24).toString('base64url')),
        status: 'approved',
        platformRole: null,
        phone: null,
        avatarUrl: null,
        createdAt: now,
        linkedToUserId: user.id,
      });
      db.addMembership({
        orgId: org.orgId,
        userId: student.id,
        role: 'student',
        permission: 'view',
        isOwner: false,
        active: true,
        joinedAt: now,
      });
      reply.status(201);
      return { id: student.id, email: student.email, fullName: student.fullName };
    },
  );
}
