import { checkAnswer, getServiceBaseUrl, refreshAccessToken } from '../../core/api';
import type { AnswerOf, BodyOf, Endpoint } from '../../core/contract';
import { servicePath, type PathParams } from '../../core/paths';
import { sessionStore } from '../../core/session';

// Watch progress and analytics are background reports: they must outlive the screen that made
// them (the last report is sent while the player goes away), so they are sent with `keepalive`
// and never take the screen's cancellation signal. Failures are the caller's to ignore.

function post(path: string, body: unknown, token: string | null): Promise<Response> {
  const headers: Record<string, string> = {
    Accept: 'application/json',
    'Content-Type': 'application/json',
  };
  if (token) headers.Authorization = `Bearer ${token}`;
  return fetch(`${getServiceBaseUrl()}${path}`, {
    method: 'POST',
    headers,
    body: JSON.stringify(body),
    keepalive: true,
  });
}

/**
 * Sends one report and answers its checked `data`; rejects on any failure, an answer of the
 * wrong shape included.
 */
export async function sendBackgroundReport<E extends Endpoint>(
  endpoint: E,
  input: { params?: PathParams; body: BodyOf<E> },
): Promise<AnswerOf<E>> {
  const path = servicePath(endpoint.path, input.params);
  const token = sessionStore.get()?.accessToken ?? null;
  let response = await post(path, input.body, token);
  if (response.status === 401 && token) {
    const fresh = await refreshAccessToken();
    if (!fresh) throw new Error(`report refused: ${response.status}`);
    response = await post(path, input.body, fresh);
  }
  if (!response.ok) throw new Error(`report refused: ${response.status}`);
  const text = await response.text();
  let body: unknown;
  try {
    body = text ? (JSON.parse(text) as unknown) : undefined;
  } catch {
    body = undefined;
  }
  return checkAnswer(
    endpoint.response,
    { status: response.status, body },
    `${endpoint.method} ${endpoint.path}`,
  ) as AnswerOf<E>;
}
