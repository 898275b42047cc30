// Service calls of the sign-in, registration, recovery and account screens. The signed-out
// calls pass an explicit null token: they must never carry, refresh or clear a stored session.
import type { z } from 'zod/mini';
import { call } from '../core/api';
import type { BodyOf } from '../core/contract';
import * as auth from '../core/contract/auth';
import { listInstitutions as institutionsCall } from '../core/contract/reference';
import { buildDeviceBlock } from '../core/device';
import { withNormalisedRole, type Session } from '../core/session';

const signedOut = { token: null } as const;

export type SignInStart = z.infer<typeof auth.startSignIn.response>;

export async function startSignIn(email: string, password: string): Promise<SignInStart> {
  const device = await buildDeviceBlock();
  return call(auth.startSignIn, { ...signedOut, body: { email, password, ...device } });
}

export async function verifySignInCode(email: string, otp: string): Promise<Session> {
  const device = await buildDeviceBlock();
  const session = await call(auth.verifySignInCode, {
    ...signedOut,
    body: { email, otp, ...device },
  });
  return { ...session, user: withNormalisedRole(session.user) };
}

export async function resendSignInCode(email: string): Promise<void> {
  await call(auth.resendSignInCode, { ...signedOut, body: { email } });
}

export type Occupation = 'student' | 'employee';
export type InstitutionType = 'school' | 'company';

export interface Registration {
  fullName: string;
  email: string;
  password: string;
  dob?: string;
  occupation?: Occupation;
  institution?: string;
}

export async function registerAccount(form: Registration): Promise<void> {
  const body: BodyOf<typeof auth.registerAccount> = {
    email: form.email,
    fullName: form.fullName,
    password: form.password,
  };
  if (form.dob) body.dob = form.dob;
  if (form.institution) body.institution = form.institution;
  if (form.occupation) body.occupation = form.occupation;
  await call(auth.registerAccount, { ...signedOut, body });
}

export async function verifyEmail(email: string, otp: string): Promise<string | undefined> {
  const result = await call(auth.verifyEmail, { ...signedOut, body: { email, otp } });
  return result.status;
}

export async function resendVerification(email: string): Promise<void> {
  await call(auth.resendVerification, { ...signedOut, body: { email } });
}

export async function requestPasswordReset(email: string): Promise<void> {
  await call(auth.forgotPassword, { ...signedOut, body: { email } });
}

export async function verifyResetCode(email: string, otp: string): Promise<string> {
  const result = await call(auth.verifyResetCode, { ...signedOut, body: { email, otp } });
  return result.resetToken;
}

export async function resetPassword(
  email: string,
  resetToken: string,
  newPassword: string,
): Promise<void> {
  await call(auth.resetPassword, { ...signedOut, body: { email, resetToken, newPassword } });
}

export async function listInstitutions(
  type: InstitutionType,
  signal?: AbortSignal,
): Promise<string[]> {
  const rows = await call(institutionsCall, { ...signedOut, query: { type }, signal });
  return rows.map((row) => row.name);
}
