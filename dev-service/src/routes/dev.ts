import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { emailField } from './schemas.js';

const mailboxQuery = z.object({
  email: emailField,
  purpose: z.enum(['sign-in', 'verify-email']).optional(),
});

/** Development-only stand-ins for outside services: the mailbox and IP geolocation. */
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

  // Same answer shape as the public geolocation service the client is built for.
  dev.get('/geo/json/', async () => ({ status: 'success', city: 'Hà Nội', country: 'Việt Nam' }));
}
