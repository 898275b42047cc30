import { endEverySession } from '../session/endSessions';
import { sessionStore } from '../session/SessionStore';
import { soleWorkspace } from '../session/spaces';
import { ApiError } from './ApiError';
import { rawContextSwitch, refreshAccessToken } from './tokenRefresh';
import { isAbortError, readJsonBody, send, type SendOptions } from './transport';

export interface RequestOptions extends SendOptions {
  /**
   * An explicit access token (null: no Authorization header). When present the call uses exactly
   * this token and neither refreshes on 401 nor repairs a missing organization context.
   */
  token?: string | null;
}

const MISSING_ORG_CONTEXT = 'Missing organization context';

async function recoverOrgContext(
  response: Response,
  path: string,
  options: RequestOptions,
  token: string,
): Promise<Response | null> {
  const body = await readJsonBody(response.clone());
  if (!body || typeof body !== 'object') return null;
  if ((body as { message?: unknown }).message !== MISSING_ORG_CONTEXT) return null;
  const session = sessionStore.get();
  if (!session) return null;
  const target = soleWorkspace(session.user);
  if (!target || session.user.org?.orgId === target.orgId) return null;
  const switched = await rawContextSwitch(target.orgId, token);
  if (!switched) return null;
  sessionStore.applyContextSwitch(switched);
  return send(path, options, switched.accessToken);
}

async function exchange(path: string, options: RequestOptions): Promise<Response> {
  const explicit = Object.hasOwn(options, 'token');
  const token = explicit ? (options.token ?? null) : (sessionStore.get()?.accessToken ?? null);
  const automatic = !explicit && token !== null;

  let response = await send(path, options, token);

  if (response.status === 401 && automatic) {
    const fresh = await refreshAccessToken();
    if (fresh) response = await send(path, options, fresh);
    // The sign-in is over: the student view's stashed staff session ends with it.
    else void endEverySession();
  }

  if (response.status === 403 && automatic && token) {
    const retried = await recoverOrgContext(response, path, options, token);
    if (retried) response = retried;
  }
  return response;
}

/** A success answer: its status and its JSON body (undefined when empty or not JSON). */
export interface ServiceAnswer {
  status: number;
  body: unknown;
}

/** Calls the service; a non-2xx answer or a transport failure throws `ApiError`. */
export async function requestAnswer(
  path: string,
  options: RequestOptions = {},
): Promise<ServiceAnswer> {
  let response: Response;
  let body: unknown;
  try {
    response = await exchange(path, options);
    body = await readJsonBody(response);
  } catch (error) {
    if (isAbortError(error, options.signal)) throw error;
    throw ApiError.network();
  }
  if (!response.ok) throw ApiError.fromResponse(response.status, body);
  return { status: response.status, body };
}

/**
 * Calls the service and returns the `data` member of its JSON envelope, unchecked. New code uses
 * `call` with a contract declaration, which checks the answer's shape.
 */
export async function request<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const { body } = await requestAnswer(path, options);
  if (body && typeof body === 'object') return (body as { data?: T }).data as T;
  return undefined as T;
}

/**
 * Calls the service for a text answer (CSV exports and error lists). No refresh and no context
 * repair; a transport failure propagates as the transport raised it.
 */
export async function requestText(path: string, options: RequestOptions = {}): Promise<string> {
  const explicit = Object.hasOwn(options, 'token');
  const token = explicit ? (options.token ?? null) : (sessionStore.get()?.accessToken ?? null);
  const response = await send(path, options, token);
  const text = await response.text();
  if (!response.ok) {
    let body: unknown;
    try {
      body = text ? (JSON.parse(text) as unknown) : undefined;
    } catch {
      body = undefined;
    }
    throw ApiError.fromResponse(response.status, body, false);
  }
  return text;
}
