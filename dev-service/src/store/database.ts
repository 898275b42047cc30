import { ExamStore } from '../exams/store.js';
import { LearningStore } from './learning.js';
import type {
  AccessTokenRecord,
  ApprovalSettings,
  Institution,
  Membership,
  Organization,
  PasswordResetRecord,
  RefreshTokenRecord,
  SignInSession,
  StudentProfile,
  TeacherProfile,
  User,
} from './types.js';

export function normalizeEmail(email: string): string {
  return email.trim().toLowerCase();
}

/**
 * The whole state of the service. Tokens are keyed by their SHA-256 digest,
 * never by the token itself, so a dump of this object grants nothing.
 */
export class Database {
  readonly organizations = new Map<string, Organization>();
  readonly users = new Map<string, User>();
  readonly memberships: Membership[] = [];
  readonly sessions = new Map<string, SignInSession>();
  readonly refreshTokens = new Map<string, RefreshTokenRecord>();
  readonly accessTokens = new Map<string, AccessTokenRecord>();
  readonly passwordResets = new Map<string, PasswordResetRecord>();
  readonly studentProfiles = new Map<string, StudentProfile>();
  readonly teacherProfiles = new Map<string, TeacherProfile>();
  /** Keyed by organization id. */
  readonly approvalSettings = new Map<string, ApprovalSettings>();
  readonly institutions: Institution[] = [];
  readonly learning = new LearningStore();
  readonly exams = new ExamStore();

  addOrganization(org: Organization): Organization {
    this.organizations.set(org.id, org);
    return org;
  }

  addUser(user: User): User {
    if (this.findUserByEmail(user.email)) throw new Error(`duplicate e-mail ${user.email}`);
    this.users.set(user.id, user);
    return user;
  }

  addMembership(membership: Membership): Membership {
    if (this.membership(membership.userId, membership.orgId)) {
      throw new Error(`duplicate membership ${membership.userId} in ${membership.orgId}`);
    }
    this.memberships.push(membership);
    return membership;
  }

  findUserByEmail(email: string): User | undefined {
    const wanted = normalizeEmail(email);
    for (const user of this.users.values()) if (user.email === wanted) return user;
    return undefined;
  }

  findOrganizationBySlug(slug: string): Organization | undefined {
    for (const org of this.organizations.values()) if (org.slug === slug) return org;
    return undefined;
  }

  membership(userId: string, orgId: string): Membership | undefined {
    return this.memberships.find((m) => m.userId === userId && m.orgId === orgId);
  }

  /** Active memberships of a user, in the order they were joined. */
  membershipsOf(userId: string): Membership[] {
    return this.memberships.filter((m) => m.userId === userId && m.active);
  }

  membersOf(orgId: string): Membership[] {
    return this.memberships.filter((m) => m.orgId === orgId && m.active);
  }

  linkedStudentOf(userId: string): User | undefined {
    for (const user of this.users.values()) if (user.linkedToUserId === userId) return user;
    return undefined;
  }

  sessionsOf(userId: string): SignInSession[] {
    return [...this.sessions.values()].filter((s) => s.userId === userId);
  }
}
