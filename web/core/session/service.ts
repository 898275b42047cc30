import { request } from '../api/request';
import { buildDeviceBlock } from '../device/deviceBlock';
import { servicePath } from '../paths';
import { withNormalisedRole } from './spaces';
import type { ContextSwitchResult, Profile, Session } from './types';

export function switchContext(orgId: string, signal?: AbortSignal): Promise<ContextSwitchResult> {
  return request<ContextSwitchResult>(servicePath('/auth/context'), {
    method: 'POST',
    body: { orgId },
    signal,
  });
}

export function loadProfile(signal?: AbortSignal): Promise<Profile> {
  return request<Profile>(servicePath('/me'), { signal });
}

export async function createLinkedStudent(): Promise<void> {
  await request(servicePath('/me/linked-student'), { method: 'POST' });
}

export async function switchToLinkedStudent(): Promise<Session> {
  const device = await buildDeviceBlock();
  const session = await request<Session>(servicePath('/auth/linked-student/switch'), {
    method: 'POST',
    body: device,
  });
  return { ...session, user: withNormalisedRole(session.user) };
}

export async function signOutOnService(accessToken: string, refreshToken?: string): Promise<void> {
  await request(servicePath('/auth/sessions/current'), {
    method: 'DELETE',
    token: accessToken,
    body: refreshToken ? { refreshToken } : {},
  });
}
