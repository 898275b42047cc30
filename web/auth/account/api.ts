// Service calls of the account page (signed in: the ordinary request path with refresh).
import type { z } from 'zod/mini';
import { ApiError, call } from '../../core/api';
import * as account from '../../core/contract/account';
import type { Occupation } from '../api';

export type SignInSessionRecord = z.infer<typeof account.signInSessionRecord>;
export type TeacherProfile = z.infer<typeof account.teacherProfile>;
export type StudentProfile = z.infer<typeof account.studentProfile>;

export async function updateProfile(fullName: string, phone: string): Promise<void> {
  await call(account.updateProfile, { body: { fullName: fullName.trim(), phone: phone.trim() } });
}

export async function changePassword(currentPassword: string, newPassword: string): Promise<void> {
  await call(account.changePassword, { body: { currentPassword, newPassword } });
}

export async function listSessions(signal?: AbortSignal): Promise<SignInSessionRecord[]> {
  return call(account.listSessions, { signal });
}

export async function revokeSession(id: string): Promise<void> {
  await call(account.revokeSession, { params: { id } });
}

export async function revokeAllSessions(): Promise<void> {
  await call(account.revokeAllSessions);
}

// A role profile that was never filled in answers 404; the form then simply starts empty.
async function noneWhenMissing<T>(pending: Promise<T | null>): Promise<T | null> {
  try {
    return await pending;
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
    call(account.userProfile, { params: { userId }, query: { type: 'teacher' }, signal }).then(
      (found) => ('workplace' in found ? found : null),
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
  await call(account.updateTeacherProfile, { body: update });
}

export async function loadStudentProfile(signal?: AbortSignal): Promise<StudentProfile | null> {
  return noneWhenMissing(call(account.myStudentProfile, { signal }));
}

export interface StudentProfileUpdate {
  dob: string | null;
  occupation: Occupation | null;
  institution: string | null;
}

export async function updateStudentProfile(update: StudentProfileUpdate): Promise<void> {
  await call(account.updateStudentProfile, { body: update });
}
