import { call } from '../../core/api';
import {
  accountAttempts,
  accountEnrollments,
  adminUserById,
  changeAccountKind,
  changeAccountStatus,
  createAccount,
  createStudent,
  createTeacher,
  deleteAccount,
  listAdminUsers,
  revokeAccountSessions,
  type AccountKind,
  type AccountStatus,
} from '../../core/contract/users';
import type { AccountRequest } from './accountForm';

/** Every account query sits under this prefix, so one refresh reaches the lists and the pages. */
export const userKeys = {
  all: ['admin', 'users'] as const,
  list: (status: string, search: string) => ['admin', 'users', 'list', status, search] as const,
  one: (id: string) => ['admin', 'users', 'one', id] as const,
  enrollments: (id: string) => ['admin', 'users', 'one', id, 'enrollments'] as const,
  attempts: (id: string) => ['admin', 'users', 'one', id, 'attempts'] as const,
};

export const fetchAccounts = (
  filter: { status?: AccountStatus | undefined; search?: string | undefined },
  signal?: AbortSignal,
) =>
  call(listAdminUsers, {
    query: {
      ...(filter.status ? { status: filter.status } : {}),
      ...(filter.search ? { search: filter.search } : {}),
    },
    signal,
  });

export const fetchAccount = (id: string, signal?: AbortSignal) =>
  call(adminUserById, { params: { id }, signal });
export const fetchAccountEnrollments = (id: string, signal?: AbortSignal) =>
  call(accountEnrollments, { params: { id }, signal });
export const fetchAccountAttempts = (id: string, signal?: AbortSignal) =>
  call(accountAttempts, { params: { id }, signal });

export const setAccountStatus = (id: string, status: 'approved' | 'suspended' | 'active') =>
  call(changeAccountStatus, { params: { id }, body: { status } });
export const setAccountKind = (id: string, kind: AccountKind) =>
  call(changeAccountKind, { params: { id }, body: { kind } });
export const revokeSessionsOf = (id: string) => call(revokeAccountSessions, { params: { id } });
export const removeAccount = (id: string) => call(deleteAccount, { params: { id } });

export async function sendAccountRequest(request: AccountRequest): Promise<string> {
  const endpoint =
    request.call === 'teacher'
      ? createTeacher
      : request.call === 'student'
        ? createStudent
        : createAccount;
  // The body was shaped by the form's own rules; the declaration checks it again on the way out.
  const created = await call(endpoint, { body: request.body as never });
  return created.id;
}
