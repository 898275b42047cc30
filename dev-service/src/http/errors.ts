import type { FastifyError, FastifyInstance } from 'fastify';

export interface ErrorDetail {
  path: string;
  message: string;
}

/** Body of every non-2xx answer. */
export interface ErrorBody {
  error: string;
  message: string;
  details?: ErrorDetail[];
  code?: string;
}

/**
 * A failure that reaches the client as it is: status, kind and an English
 * message that the client may translate, so messages must stay stable.
 */
export class ServiceError extends Error {
  constructor(
    readonly statusCode: number,
    readonly kind: string,
    message: string,
    readonly details?: ErrorDetail[],
    readonly code?: string,
  ) {
    super(message);
    this.name = 'ServiceError';
  }

  toBody(): ErrorBody {
    const body: ErrorBody = { error: this.kind, message: this.message };
    if (this.details !== undefined) body.details = this.details;
    if (this.code !== undefined) body.code = this.code;
    return body;
  }
}

export const badRequest = (message: string, details?: ErrorDetail[]) =>
  new ServiceError(400, 'ValidationError', message, details);
export const unauthorized = (message: string) =>
  new ServiceError(401, 'UnauthorizedError', message);
export const forbidden = (message: string) => new ServiceError(403, 'ForbiddenError', message);
export const notFound = (message: string) => new ServiceError(404, 'NotFoundError', message);
export const conflict = (message: string) => new ServiceError(409, 'ConflictError', message);
export const unprocessable = (message: string) =>
  new ServiceError(422, 'UnprocessableEntityError', message);
export const tooManyRequests = (message = 'Too many requests') =>
  new ServiceError(429, 'TooManyRequestsError', message);

export const MISSING_ORG_CONTEXT = 'Missing organization context';

function isFastifyError(error: unknown): error is FastifyError {
  return typeof error === 'object' && error !== null && 'statusCode' in error && 'code' in error;
}

/** Every failure, including the framework's own, leaves in the one error shape. */
export function installErrorHandling(app: FastifyInstance): void {
  app.setErrorHandler((error, request, reply) => {
    if (error instanceof ServiceError) {
      return reply.status(error.statusCode).send(error.toBody());
    }
    if (
      isFastifyError(error) &&
      error.statusCode !== undefined &&
      error.statusCode >= 400 &&
      error.statusCode < 500
    ) {
      // Malformed JSON, unsupported media type, oversized body and the like.
      const body: ErrorBody = { error: 'BadRequestError', message: error.message };
      return reply.status(error.statusCode).send(body);
    }
    request.log.error({ err: error }, 'unhandled failure');
    const body: ErrorBody = { error: 'InternalServerError', message: 'Internal server error' };
    return reply.status(500).send(body);
  });

  app.setNotFoundHandler((request, reply) => {
    const path = request.url.split('?')[0];
    const body: ErrorBody = {
      error: 'NotFoundError',
      message: `Route ${request.method} ${path} not found`,
    };
    return reply.status(404).send(body);
  });
}

/** Content that the unlock rules keep closed for this learner; the client shows a lock, not an error. */
export const contentLocked = (message = 'Content is locked') =>
  new ServiceError(403, 'ContentLockedError', message, undefined, 'CONTENT_LOCKED');
