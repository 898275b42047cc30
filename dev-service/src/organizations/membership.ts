import { HOME_ORG_SLUG } from '../auth/identity.js';
import { iso } from '../clock.js';
import { conflict, notFound, unprocessable } from '../http/errors.js';
import type { NotificationCenter } from '../notifications/center.js';
import type { Database } from '../store/database.js';
import type { Membership, Organization, Permission, User } from '../store/types.js';
import type {
  AccountCandidate,
  MemberRole,
  OrgMember,
} from '../../../web/core/contract/organizations.js';
import { foldForSearch } from '../../../web/core/text/foldForSearch.js';

export const ORG_NOT_FOUND = 'Organization not found';
export const USER_NOT_FOUND = 'User not found';
export const MEMBER_NOT_FOUND = 'Member not found';
export const ALREADY_MEMBER = 'User is already a member of this organization';
export const ACCOUNT_NOT_USABLE = 'Only active or approved accounts can join an organization';
export const OWNER_ROW_LOCKED =
  'The owner cannot be changed or removed here; assign another owner first';
export const OWN_ROW_LOCKED = 'You cannot change your own membership';
export const SLUG_TAKEN = 'Slug already exists';

/** Accounts that may be offered for membership or ownership. */
export function isOfferable(user: User): boolean {
  return (user.status === 'active' || user.status === 'approved') && user.linkedToUserId === null;
}

/** Short code of an organization: the stored one, else the initials of its slug. */
export function orgCode(org: Organization): string {
  if (org.code) return org.code;
  const initials = org.slug
    .split('-')
    .filter(Boolean)
    .map((part) => part[0])
    .join('');
  return (initials || 'ORG').toUpperCase().slice(0, 8);
}

export function ownerOf(db: Database, orgId: string): Membership | undefined {
  return db.membersOf(orgId).find((m) => m.isOwner);
}

export function platformOrganization(db: Database, org: Organization) {
  const owner = ownerOf(db, org.id);
  const ownerUser = owner ? db.users.get(owner.userId) : undefined;
  return {
    id: org.id,
    name: org.name,
    slug: org.slug,
    code: orgCode(org),
    ownerId: ownerUser?.id ?? null,
    ownerName: ownerUser?.fullName ?? null,
    isMain: org.slug === HOME_ORG_SLUG,
  };
}

export function ownOrganization(org: Organization) {
  return { name: org.name, slug: org.slug, code: orgCode(org), logoUrl: org.logoUrl ?? null };
}

/** Members as the screens list them: owners first, then by name. The owner reads as staff. */
export function membersOf(db: Database, orgId: string, page: number, limit: number): OrgMember[] {
  const rows: OrgMember[] = [];
  for (const m of db.membersOf(orgId)) {
    const user = db.users.get(m.userId);
    if (!user) continue;
    rows.push({
      userId: user.id,
      fullName: user.fullName,
      email: user.email,
      avatarUrl: user.avatarUrl,
      role: m.role === 'student' ? 'student' : 'teacher',
      permission: m.permission,
      isOwner: m.isOwner,
      joinedAt: iso(m.joinedAt),
    });
  }
  rows.sort(
    (a, b) => Number(b.isOwner) - Number(a.isOwner) || a.fullName.localeCompare(b.fullName, 'vi'),
  );
  return rows.slice((page - 1) * limit, page * limit);
}

/** Offerable accounts whose name or e-mail holds the text, folded; at most `limit`. */
export function searchAccounts(db: Database, text: string, limit = 20): AccountCandidate[] {
  const needle = foldForSearch(text.trim());
  const found: AccountCandidate[] = [];
  for (const user of db.users.values()) {
    if (!isOfferable(user)) continue;
    if (needle && !foldForSearch(`${user.fullName} ${user.email}`).includes(needle)) continue;
    found.push({
      id: user.id,
      fullName: user.fullName,
      email: user.email,
      avatarUrl: user.avatarUrl,
    });
  }
  found.sort((a, b) => a.fullName.localeCompare(b.fullName, 'vi'));
  return found.slice(0, limit);
}

/** Membership changes of one organization, each told to the person it concerns. */
export class MemberBook {
  constructor(
    private readonly db: Database,
    private readonly notifications: NotificationCenter,
    private readonly now: () => number,
  ) {}

  organization(orgId: string): Organization {
    const org = this.db.organizations.get(orgId);
    if (!org) throw notFound(ORG_NOT_FOUND);
    return org;
  }

  private activeMember(orgId: string, userId: string): Membership {
    const m = this.db.membership(userId, orgId);
    if (!m?.active) throw notFound(MEMBER_NOT_FOUND);
    return m;
  }

  private offerableUser(userId: string): User {
    const user = this.db.users.get(userId);
    if (!user) throw notFound(USER_NOT_FOUND);
    if (!isOfferable(user)) throw unprocessable(ACCOUNT_NOT_USABLE);
    return user;
  }

  add(orgId: string, userId: string, role: MemberRole, permission: Permission): void {
    this.organization(orgId);
    this.offerableUser(userId);
    const existing = this.db.membership(userId, orgId);
    if (existing?.active) throw conflict(ALREADY_MEMBER);
    if (existing) {
      Object.assign(existing, { role, permission, isOwner: false, active: true });
      existing.joinedAt = this.now();
    } else {
      this.db.addMembership({
        orgId,
        userId,
        role,
        permission,
        isOwner: false,
        active: true,
        joinedAt: this.now(),
      });
    }
    this.notifications.membershipChanged(userId, { orgId, action: 'added', role });
  }

  change(orgId: string, userId: string, role: MemberRole, permission: Permission): void {
    this.organization(orgId);
    const m = this.activeMember(orgId, userId);
    if (m.isOwner) throw conflict(OWNER_ROW_LOCKED);
    const roleChanged = m.role !== role;
    m.role = role;
    m.permission = permission;
    this.notifications.membershipChanged(userId, {
      orgId,
      action: roleChanged ? 'role_changed' : 'permission_changed',
      role,
    });
  }

  remove(orgId: string, userId: string): void {
    this.organization(orgId);
    const m = this.activeMember(orgId, userId);
    if (m.isOwner) throw conflict(OWNER_ROW_LOCKED);
    m.active = false;
    this.notifications.membershipChanged(userId, { orgId, action: 'removed' });
  }

  /** Makes the account the only owner; a previous owner stays on as an editing teacher. */
  setOwner(orgId: string, ownerId: string | null): void {
    this.organization(orgId);
    const next = ownerId === null ? undefined : this.offerableUser(ownerId);
    const previous = ownerOf(this.db, orgId);
    if (previous && previous.userId === next?.id) return;
    if (previous) {
      Object.assign(previous, { isOwner: false, role: 'teacher', permission: 'edit' });
      this.notifications.membershipChanged(previous.userId, {
        orgId,
        action: 'role_changed',
        role: 'teacher',
      });
    }
    if (!next) return;
    const existing = this.db.membership(next.id, orgId);
    if (existing) {
      if (!existing.active) existing.joinedAt = this.now();
      Object.assign(existing, { role: 'admin', permission: 'edit', isOwner: true, active: true });
    } else {
      this.db.addMembership({
        orgId,
        userId: next.id,
        role: 'admin',
        permission: 'edit',
        isOwner: true,
        active: true,
        joinedAt: this.now(),
      });
    }
    this.notifications.membershipChanged(next.id, {
      orgId,
      action: 'owner_assigned',
      role: 'admin',
    });
  }
}
