import { call } from '../api/call';
import {
  createLinkedStudent as createLinkedStudentCall,
  me,
  signOut,
  switchContext as switchContextCall,
  switchToLinkedStudent as switchToLinkedStudentCall,
} from '../contract/session';
import { buildDeviceBlock } from '../device/deviceBlock';
import { withNormalisedRole } from './spaces';
import type { ContextSwitchResult, Profile, Session } from './types';

export function switchContext(orgId: string, signal?: AbortSignal): Promise<ContextSwitchResult> {
  return call(switchContextCall, { body: { orgId }, signal });
}

export function loadProfile(signal?: AbortSignal): Promise<Profile> {
  return call(me, { signal });
}

export async function createLinkedStudent(): Promise<void> {
  await call(createLinkedStudentCall);
}

export async function switchToLinkedStudent(): Promise<Session> {
  const device = await buildDeviceBlock();
  const session = await call(switchToLinkedStudentCall, { body: device });
  return { ...session, user: withNormalisedRole(session.user) };
}

export async function signOutOnService(accessToken: string, refreshToken?: string): Promise<void> {
  await call(signOut, {
    token: accessToken,
    body: refreshToken ? { refreshToken } : {},
  });
}
