import { getServiceBaseUrl, refreshAccessToken } from '../../core/api';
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

/** Sends one report and answers the `data` of the envelope; rejects on any failure. */
export async function sendBackgroundReport<T = unknown>(path: string, body: unknown): Promise<T> {
  const token = sessionStore.get()?.accessToken ?? null;
  let response = await post(path, body, token);
  if (response.status === 401 && token) {
    const fresh = await refreshAccessToken();
    if (!fresh) throw new Error(`report refused: ${response.status}`);
    response = await post(path, body, fresh);
  }
  if (!response.ok) throw new Error(`report refused: ${response.status}`);
  const text = await response.text();
  if (!text) return undefined as T;
  const parsed = JSON.parse(text) as { data?: T } | null;
  return (parsed && typeof parsed === 'object' ? parsed.data : undefined) as T;
}
