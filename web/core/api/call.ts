import type { z } from 'zod/mini';
import type { AnswerOf, BodyOf, Endpoint } from '../contract/endpoint';
import { servicePath, type PathParams } from '../paths';
import { ApiError } from './ApiError';
import { buildQuery, type QueryValue } from './buildQuery';
import { requestAnswer, type RequestOptions } from './request';

export interface CallInput<E extends Endpoint> {
  params?: PathParams;
  query?: Record<string, QueryValue>;
  body?: BodyOf<E>;
  signal?: AbortSignal;
  /** See `RequestOptions.token`. */
  token?: string | null;
}

/**
 * Checks a success answer against its declared shape. A misfit is never handed to a screen: it
 * becomes an `ApiError` with Vietnamese text, and the technical detail goes to the console.
 */
export function checkAnswer<S extends z.ZodMiniType>(
  schema: S,
  answer: { status: number; body: unknown },
  where: string,
): z.output<S> {
  const { body, status } = answer;
  if (!body || typeof body !== 'object' || !Object.hasOwn(body, 'data')) {
    console.warn(`service answer without a data envelope: ${where} (${status})`);
    throw ApiError.invalidAnswer(status);
  }
  const parsed = schema.safeParse((body as { data: unknown }).data);
  if (!parsed.success) {
    console.warn(`service answer of the wrong shape: ${where} (${status})`, parsed.error.issues);
    throw ApiError.invalidAnswer(status);
  }
  return parsed.data;
}

/** Calls a declared endpoint and returns its checked answer. */
export async function call<E extends Endpoint>(
  endpoint: E,
  input: CallInput<E> = {},
): Promise<AnswerOf<E>> {
  const path = servicePath(endpoint.path, input.params) + buildQuery(input.query ?? {});
  const options: RequestOptions = { method: endpoint.method, signal: input.signal };
  if (input.body !== undefined) options.body = input.body;
  if (Object.hasOwn(input, 'token')) options.token = input.token ?? null;
  const answer = await requestAnswer(path, options);
  return checkAnswer(
    endpoint.response,
    answer,
    `${endpoint.method} ${endpoint.path}`,
  ) as AnswerOf<E>;
}
