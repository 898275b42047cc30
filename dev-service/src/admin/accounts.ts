// How a platform administrator sees an account: its kinds, derived from what the account is
// rather than stored beside it, so a kind can never disagree with the memberships behind it.
import { iso } from '../clock.js';
import type { Database } from '../store/database.js';
import type { User } from '../store/types.js';
import type { AccountKind, AdminUser } from '../../../web/core/contract/users.js';

export const KIND_RANK: Record<AccountKind, number> = { admin: 0, teacher: 1, user: 2, student: 3 };

/**
 * Kinds in rank order: a student or teacher membership anywhere (an organization owner counts
 * as a teacher; a platform administrator's standing in the home organization does not), a platform administrator, a teacher profile not yet placed in an organization;
 * an account none of these describe is a plain user.
 */
export function kindsOf(db: Database, user: User): AccountKind[] {
  const memberships = db.membershipsOf(user.id);
  const kinds = new Set<AccountKind>();
  if (user.platformRole === 'admin') kinds.add('admin');
  const staffRole = (role: string) =>
    role === 'teacher' || (role === 'admin' && user.platformRole !== 'admin');
  if (memberships.some((m) => staffRole(m.role))) kinds.add('teacher');
  if (memberships.some((m) => m.role === 'student')) kinds.add('student');
  if (memberships.length === 0 && db.teacherProfiles.has(user.id)) kinds.add('teacher');
  if (kinds.size === 0) kinds.add('user');
  return [...kinds].sort((a, b) => KIND_RANK[a] - KIND_RANK[b]);
}

export function adminUserView(db: Database, user: User): AdminUser {
  return {
    id: user.id,
    fullName: user.fullName,
    email: user.email,
    phone: user.phone,
    avatarUrl: user.avatarUrl,
    status: user.status,
    platformRole: user.platformRole === 'admin' ? 'admin' : 'user',
    kinds: kindsOf(db, user),
    memberships: db.membershipsOf(user.id).flatMap((m) => {
      const org = db.organizations.get(m.orgId);
      if (!org) return [];
      return [
        {
          organizationId: org.id,
          organizationName: org.name,
          role: m.role,
          permission: m.permission,
          isOwner: m.isOwner,
        },
      ];
    }),
    createdAt: iso(user.createdAt),
  };
}

/** List order: primary kind by rank, then newest first. */
export function compareAccounts(a: AdminUser, b: AdminUser): number {
  const rank = (u: AdminUser) => KIND_RANK[u.kinds?.[0] ?? 'user'];
  return rank(a) - rank(b) || Date.parse(b.createdAt) - Date.parse(a.createdAt);
}
