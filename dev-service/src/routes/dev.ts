import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { conflict, notFound } from '../http/errors.js';
import { newId } from '../security/tokens.js';
import { emailField } from './schemas.js';

const mailboxQuery = z.object({
  email: emailField,
  purpose: z.enum(['sign-in', 'verify-email', 'password-reset']).optional(),
});
const approveQuery = z.object({ email: emailField });
const failSavesQuery = z
  .object({
    count: z.coerce.number().int().min(0).max(1000).optional(),
    seconds: z.coerce.number().int().min(0).max(3600).optional(),
  })
  .refine((q) => q.count !== undefined || q.seconds !== undefined, 'count or seconds is required');
const quizAttemptBody = z.object({
  email: emailField,
  lectureId: z.string().min(1),
  score: z.number().min(0).max(10),
});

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

  // Makes the next answer saves answer 503, by count or for a while (0 turns it off),
  // so that end-to-end runs can show answers queued through an outage.
  dev.post('/fail-saves', async (request) => {
    const query = parseInput(failSavesQuery, request.query);
    const sw = ctx.db.exams.saveFailures;
    sw.remaining = query.count ?? 0;
    sw.until = query.seconds ? ctx.clock.now() + query.seconds * 1000 : null;
    return envelope({
      remaining: sw.remaining,
      until: sw.until === null ? null : iso(sw.until),
    });
  });

  // Shortcut around the exam engine for unlock-rule tests: records a graded attempt on a lecture's
  // quiz and uses up the learner's open attempt window.
  dev.post('/quiz-attempts', async (request, reply) => {
    const body = parseInput(quizAttemptBody, request.body);
    const user = ctx.db.findUserByEmail(body.email);
    if (!user) throw notFound('User not found');
    const { learning } = ctx.db;
    const item = learning.itemsOf(body.lectureId).find((i) => i.itemType === 'quiz');
    if (!item?.quizId) throw notFound('Quiz not found');
    for (const r of learning.requestsOf(user.id, body.lectureId)) {
      if (r.status === 'window_open') r.status = 'used';
    }
    const attempt = {
      id: newId(),
      userId: user.id,
      quizId: item.quizId,
      lectureId: body.lectureId,
      score: body.score,
      submittedAt: ctx.clock.now(),
    };
    learning.quizAttempts.push(attempt);
    reply.status(201);
    return envelope({ ...attempt, submittedAt: iso(attempt.submittedAt) });
  });

  // Same answer shape as the public geolocation service the client is built for.
  dev.get('/geo/json/', async () => ({ status: 'success', city: 'Hà Nội', country: 'Việt Nam' }));
}
