import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { conflict, notFound } from '../http/errors.js';
import { emailField } from './schemas.js';

const mailboxQuery = z.object({
  email: emailField,
  purpose: z.enum(['sign-in', 'verify-email', 'password-reset']).optional(),
});
const approveQuery = z.object({ email: emailField });

/**
 * Development-only stand-ins for outside services (the mailbox, IP
 * geolocation) and for the administrator who approves new accounts.
 */
export function registerDevRoutes(dev: FastifyInstance, ctx: ServiceContext): void {
  dev.get('/mailbox', async (request) => {
    const query = parseInput(mailboxQuery, request.query);
    return envelope(
      ctx.mailer.inbox(query.email, query.purpose).map((m) => ({
        email: m.email,
        purpose: m.purpose,
        code: m.code,
        sentAt: iso(m.sentAt),
      })),
    );
  });

  // Lets end-to-end runs continue past "waiting for approval" without an administrator.
  dev.post('/approve', async (request) => {
    const query = parseInput(approveQuery, request.query);
    const user = ctx.db.findUserByEmail(query.email);
    if (!user) throw notFound('User not found');
    if (user.status === 'pending') throw conflict('Email address is not verified');
    if (user.status === 'suspended') throw conflict('Account is suspended');
    if (user.status === 'registered') user.status = 'approved';
    return envelope({ email: user.email, status: user.status });
  });

  // Same answer shape as the public geolocation service the client is built for.
  dev.get('/geo/json/', async () => ({ status: 'success', city: 'Hà Nội', country: 'Việt Nam' }));
}
