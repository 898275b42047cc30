// Service calls of the sign-in, registration, recovery and account screens. The signed-out
// calls pass an explicit null token: they must never carry, refresh or clear a stored session.
import { ApiError, buildQuery, request } from '../core/api';
import { buildDeviceBlock } from '../core/device';
import { servicePath } from '../core/paths';
import { withNormalisedRole, type Session } from '../core/session';

const signedOut = { token: null } as const;

export interface SignInStart {
  nextStep?: string;
}

export async function startSignIn(email: string, password: string): Promise<SignInStart> {
  const device = await buildDeviceBlock();
  const result = await request<SignInStart | null>(servicePath('/auth/sessions'), {
    ...signedOut,
    method: 'POST',
    body: { email, password, ...device },
  });
  return result ?? {};
}

export async function verifySignInCode(email: string, otp: string): Promise<Session> {
  const device = await buildDeviceBlock();
  const session = await request<Session>(servicePath('/auth/sessions/verify-otp'), {
    ...signedOut,
    method: 'POST',
    body: { email, otp, ...device },
  });
  return { ...session, user: withNormalisedRole(session.user) };
}

export async function resendSignInCode(email: string): Promise<void> {
  await request(servicePath('/auth/sessions/resend-otp'), {
    ...signedOut,
    method: 'POST',
    body: { email },
  });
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
  const body: Record<string, string> = {
    email: form.email,
    fullName: form.fullName,
    password: form.password,
  };
  if (form.dob) body.dob = form.dob;
  if (form.institution) body.institution = form.institution;
  if (form.occupation) body.occupation = form.occupation;
  await request(servicePath('/auth/users'), { ...signedOut, method: 'POST', body });
}

export async function verifyEmail(email: string, otp: string): Promise<string | undefined> {
  const result = await request<{ status?: string } | null>(
    servicePath('/auth/users/verify-email'),
    { ...signedOut, method: 'POST', body: { email, otp } },
  );
  return result?.status;
}

export async function resendVerification(email: string): Promise<void> {
  await request(servicePath('/auth/users/resend-verification'), {
    ...signedOut,
    method: 'POST',
    body: { email },
  });
}

export async function requestPasswordReset(email: string): Promise<void> {
  await request(servicePath('/auth/password/forgot'), {
    ...signedOut,
    method: 'POST',
    body: { email },
  });
}

export async function verifyResetCode(email: string, otp: string): Promise<string> {
  const result = await request<{ resetToken: string }>(servicePath('/auth/password/reset/verify'), {
    ...signedOut,
    method: 'POST',
    body: { email, otp },
  });
  return result.resetToken;
}

export async function resetPassword(
  email: string,
  resetToken: string,
  newPassword: string,
): Promise<void> {
  await request(servicePath('/auth/password/reset'), {
    ...signedOut,
    method: 'POST',
    body: { email, resetToken, newPassword },
  });
}

export async function listInstitutions(
  type: InstitutionType,
  signal?: AbortSignal,
): Promise<string[]> {
  const rows = await request<{ name?: unknown }[] | null>(
    servicePath('/reference-institutions') + buildQuery({ type }),
    { ...signedOut, signal },
  );
  return (rows ?? []).flatMap((row) => (typeof row.name === 'string' ? [row.name] : []));
}

// Account page (signed in: the ordinary request path with refresh).

export interface SignInSessionRecord {
  id: string;
  deviceName?: string | null;
  location?: string | null;
  ipAddress?: string | null;
  createdAt?: string | null;
  lastActiveAt?: string | null;
  expiresAt?: string | null;
  isCurrent: boolean;
}

export interface TeacherProfile {
  workplace?: string | null;
  specialization?: string | null;
  bio?: string | null;
  yearsOfExperience?: number | null;
}

export interface StudentProfile {
  dob?: string | null;
  occupation?: string | null;
  institution?: string | null;
}

export async function updateProfile(fullName: string, phone: string): Promise<void> {
  await request(servicePath('/me'), {
    method: 'PATCH',
    body: { fullName: fullName.trim(), phone: phone.trim() },
  });
}

export async function changePassword(currentPassword: string, newPassword: string): Promise<void> {
  await request(servicePath('/auth/me/password'), {
    method: 'POST',
    body: { currentPassword, newPassword },
  });
}

export async function listSessions(signal?: AbortSignal): Promise<SignInSessionRecord[]> {
  return (
    (await request<SignInSessionRecord[] | null>(servicePath('/auth/sessions'), { signal })) ?? []
  );
}

export async function revokeSession(id: string): Promise<void> {
  await request(servicePath('/auth/sessions/{id}', { id }), { method: 'DELETE' });
}

export async function revokeAllSessions(): Promise<void> {
  await request(servicePath('/auth/sessions'), { method: 'DELETE' });
}

// A role profile that was never filled in answers 404; the form then simply starts empty.
async function noneWhenMissing<T>(call: Promise<T | null>): Promise<T | null> {
  try {
    return (await call) ?? null;
  } catch (error) {
    if (error instanceof ApiError && error.statusCode === 404) return null;
    throw error;
  }
}

export async function loadTeacherProfile(
  userId: string,
  signal?: AbortSignal,
): Promise<TeacherProfile | null> {
  return noneWhenMissing(
    request<TeacherProfile | null>(
      servicePath('/users/{userId}/profile', { userId }) + buildQuery({ type: 'teacher' }),
      { signal },
    ),
  );
}

export interface TeacherProfileUpdate {
  workplace: string | null;
  specialization: string | null;
  bio: string | null;
  yearsOfExperience?: number;
}

export async function updateTeacherProfile(update: TeacherProfileUpdate): Promise<void> {
  await request(servicePath('/me/teacher-profile'), { method: 'PATCH', body: update });
}

export async function loadStudentProfile(signal?: AbortSignal): Promise<StudentProfile | null> {
  return noneWhenMissing(
    request<StudentProfile | null>(servicePath('/me/student-profile'), { signal }),
  );
}

export interface StudentProfileUpdate {
  dob: string | null;
  occupation: Occupation | null;
  institution: string | null;
}

export async function updateStudentProfile(update: StudentProfileUpdate): Promise<void> {
  await request(servicePath('/me/student-profile'), { method: 'PATCH', body: update });
}
