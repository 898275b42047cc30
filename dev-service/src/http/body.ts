import type { FastifyInstance } from 'fastify';
import type { z } from 'zod';
import { badRequest } from './errors.js';

/** Validates a request body (or query) and returns it typed, or answers 400 with the reasons. */
export function parseInput<S extends z.ZodType>(schema: S, input: unknown): z.infer<S> {
  const result = schema.safeParse(input ?? {});
  if (!result.success) {
    throw badRequest(
      'Invalid request',
      result.error.issues.map((issue) => ({
        path: issue.path.map(String).join('.'),
        message: issue.message,
      })),
    );
  }
  return result.data;
}

/**
 * JSON bodies where an empty body counts as no body: the client sends
 * `Content-Type: application/json` only with a body, but other callers
 * (curl, tus clients) are not that careful.
 */
export function installJsonParser(app: FastifyInstance): void {
  app.removeContentTypeParser('application/json');
  app.addContentTypeParser('application/json', { parseAs: 'string' }, (_request, text, done) => {
    const source = typeof text === 'string' ? text : text.toString('utf8');
    if (source.trim() === '') {
      done(null, undefined);
      return;
    }
    try {
      done(null, JSON.parse(source));
    } catch {
      done(badRequest('Body is not valid JSON'), undefined);
    }
  });
}
