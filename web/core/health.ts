import { request } from './api/request';
import { servicePath } from './paths';

/** Asks the service whether it is up; no session is involved. */
export async function checkServiceHealth(signal?: AbortSignal): Promise<boolean> {
  const data = await request<{ status?: string }>(servicePath('/health'), { token: null, signal });
  return data?.status === 'ok';
}
