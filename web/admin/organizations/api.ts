import type { QueryClient } from '@tanstack/react-query';
import { call } from '../../core/api';
import {
  addOrganizationMember,
  addOwnMember,
  approveAccountRequest,
  changeOrganizationMember,
  changeOwnMember,
  createOrganization,
  getOrganization,
  getOwnOrganization,
  listAccountRequests,
  listOrganizationMembers,
  listOrganizations,
  listOwnMembers,
  ownerCandidates,
  ownOrganizationStats,
  rejectAccountRequest,
  removeOrganizationMember,
  removeOwnMember,
  searchOwnAccounts,
  setOrganizationOwner,
  updateOwnOrganization,
  type AccountCandidate,
  type MemberPermission,
  type MemberRole,
} from '../../core/contract/organizations';

export const orgKeys = {
  all: ['admin', 'organizations'] as const,
  one: (id: string) => ['admin', 'organizations', id] as const,
  members: (id: string) => ['admin', 'organizations', id, 'members'] as const,
  workspace: ['admin', 'organization'] as const,
  selfInfo: ['self-org', 'info'] as const,
  selfStats: ['self-org', 'stats'] as const,
  selfMembers: ['self-org', 'members'] as const,
  selfRequests: ['self-org', 'account-requests'] as const,
};

/** Every change to an organization or its members: the platform lists and the workspace views. */
export async function invalidateOrganizations(client: QueryClient): Promise<void> {
  await Promise.all([
    client.invalidateQueries({ queryKey: orgKeys.all }),
    client.invalidateQueries({ queryKey: orgKeys.workspace }),
  ]);
}

export async function invalidateOwnOrganization(client: QueryClient): Promise<void> {
  await Promise.all([
    client.invalidateQueries({ queryKey: ['self-org'] }),
    invalidateOrganizations(client),
  ]);
}

export type SearchAccounts = (text: string, signal: AbortSignal) => Promise<AccountCandidate[]>;

export interface MemberInput {
  userId: string;
  role: MemberRole;
  permission: MemberPermission;
}

const firstPage = { page: 1, limit: 100 };

// Platform administration.

export const fetchOrganizations = (signal?: AbortSignal) => call(listOrganizations, { signal });
export const fetchOrganization = (id: string, signal?: AbortSignal) =>
  call(getOrganization, { params: { id }, signal });
export const fetchOrganizationMembers = (id: string, signal?: AbortSignal) =>
  call(listOrganizationMembers, { params: { id }, query: firstPage, signal });

export const createOrg = (name: string, slug: string, ownerId: string | undefined) =>
  call(createOrganization, {
    body: {
      name: name.trim(),
      ...(slug.trim() ? { slug: slug.trim() } : {}),
      ...(ownerId ? { ownerId } : {}),
    },
  });

export const setOwner = (id: string, ownerId: string | null) =>
  call(setOrganizationOwner, { params: { id }, body: { ownerId } });

export const addMember = (id: string, input: MemberInput) =>
  call(addOrganizationMember, { params: { id }, body: input });
export const changeMember = (id: string, input: MemberInput) =>
  call(changeOrganizationMember, {
    params: { id, userId: input.userId },
    body: { role: input.role, permission: input.permission },
  });
export const removeMember = (id: string, userId: string) =>
  call(removeOrganizationMember, { params: { id, userId } });

export const searchOwnerCandidates: SearchAccounts = (text, signal) => {
  const search = text.trim();
  return call(ownerCandidates, { query: search ? { search } : {}, signal });
};

// The caller's own organization.

export const fetchOwnOrganization = (signal?: AbortSignal) => call(getOwnOrganization, { signal });
export const saveOwnOrganization = (name: string, logoUrl: string) =>
  call(updateOwnOrganization, {
    body: { name: name.trim(), logoUrl: logoUrl.trim() || null },
  });
export const fetchOwnStats = (signal?: AbortSignal) => call(ownOrganizationStats, { signal });
export const fetchOwnMembers = (signal?: AbortSignal) =>
  call(listOwnMembers, { query: firstPage, signal });
export const searchOwnOrgAccounts: SearchAccounts = (text, signal) =>
  call(searchOwnAccounts, { query: { q: text.trim() }, signal });
export const addOwn = (input: MemberInput) => call(addOwnMember, { body: input });
export const changeOwn = (input: MemberInput) =>
  call(changeOwnMember, {
    params: { userId: input.userId },
    body: { role: input.role, permission: input.permission },
  });
export const removeOwn = (userId: string) => call(removeOwnMember, { params: { userId } });
export const fetchAccountRequests = (signal?: AbortSignal) => call(listAccountRequests, { signal });
export const approveRequest = (id: string) => call(approveAccountRequest, { params: { id } });
export const rejectRequest = (id: string) => call(rejectAccountRequest, { params: { id } });
