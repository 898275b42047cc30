import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import { badRequest } from './errors.js';

/**
 * Validates a request body (or query) and returns it typed, or answers 400 with the reasons.
 * Contract declarations use zod's functional API and a few local routes the classic one, so this
 * takes any core schema and parses through the function rather than a method of either API.
 */
export function parseInput<S extends z.core.$ZodType>(schema: S, input: unknown): z.infer<S> {
  const result = z.safeParse(schema, input ?? {});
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

export const MALFORMED_TEXT = 'Text is not valid Unicode';

const isWellFormed = (value: string): boolean =>
  (value as string & { isWellFormed(): boolean }).isWellFormed();

/**
 * The path of the first string in a parsed JSON value (a key counts too) that holds half of a
 * UTF-16 surrogate pair: JSON can spell one (`"\ud800"`) although it is no character at all.
 */
export function malformedTextPath(value: unknown, path: string[] = []): string | null {
  if (typeof value === 'string') return isWellFormed(value) ? null : path.join('.');
  if (typeof value !== 'object' || value === null) return null;
  for (const [key, item] of Object.entries(value)) {
    if (!isWellFormed(key)) return [...path, key].join('.');
    const found = malformedTextPath(item, [...path, key]);
    if (found !== null) return found;
  }
  return null;
}

const utf8 = new TextDecoder('utf-8', { fatal: true });

/**
 * JSON bodies where an empty body counts as no body: the client sends
 * `Content-Type: application/json` only with a body, but other callers
 * (curl, tus clients) are not that careful.
 *
 * Text that is not valid Unicode (bytes that are not UTF-8, a lone surrogate half) is refused
 * here, once for every route, before anything can be stored: it could not be written out as
 * UTF-8 again, and each reader would repair it differently.
 */
export function installJsonParser(app: FastifyInstance): void {
  app.removeContentTypeParser('application/json');
  app.addContentTypeParser('application/json', { parseAs: 'buffer' }, (_request, raw, done) => {
    let source: string;
    try {
      source = typeof raw === 'string' ? raw : utf8.decode(raw);
    } catch {
      done(badRequest('Invalid request', [{ path: '', message: MALFORMED_TEXT }]), undefined);
      return;
    }
    if (source.trim() === '') {
      done(null, undefined);
      return;
    }
    let parsed: unknown;
    try {
      parsed = JSON.parse(source);
    } catch {
      done(badRequest('Body is not valid JSON'), undefined);
      return;
    }
    const path = malformedTextPath(parsed);
    if (path !== null) {
      done(badRequest('Invalid request', [{ path, message: MALFORMED_TEXT }]), undefined);
      return;
    }
    done(null, parsed);
  });
}
