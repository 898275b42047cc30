import { serviceBaseUrl } from '../settings';

export interface SendOptions {
  method?: string;
  body?: unknown;
  formData?: FormData;
  signal?: AbortSignal;
}

/** Base URL in force; tests and the development harness may point it elsewhere. */
let baseUrl = serviceBaseUrl;

export function getServiceBaseUrl(): string {
  return baseUrl;
}

export function setServiceBaseUrl(url: string): void {
  baseUrl = url.replace(/\/+$/, '');
}

export function serviceUrl(path: string): string {
  if (!path.startsWith('/')) throw new Error(`service path must start with "/": ${path}`);
  return `${baseUrl}${path}`;
}

/** One HTTP exchange with the service; no retry, no error mapping. */
export function send(path: string, options: SendOptions, token: string | null): Promise<Response> {
  const headers: Record<string, string> = { Accept: 'application/json' };
  let body: BodyInit | undefined;
  if (options.formData) {
    body = options.formData;
  } else if (options.body !== undefined) {
    headers['Content-Type'] = 'application/json';
    body = JSON.stringify(options.body);
  }
  if (token) headers.Authorization = `Bearer ${token}`;
  return fetch(serviceUrl(path), {
    method: options.method ?? 'GET',
    headers,
    body,
    signal: options.signal,
  });
}

/** The JSON body, or undefined when it is empty or not JSON. */
export async function readJsonBody(response: Response): Promise<unknown> {
  let text: string;
  try {
    text = await response.text();
  } catch {
    return undefined;
  }
  if (!text) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

export function isAbortError(error: unknown, signal: AbortSignal | undefined): boolean {
  if (signal?.aborted) return true;
  return error instanceof DOMException && error.name === 'AbortError';
}
