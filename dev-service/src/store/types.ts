export type OrgRole = 'admin' | 'teacher' | 'student';
export type Permission = 'edit' | 'view';

/**
 * Account states: "pending" until the e-mail address is verified,
 * "registered" while waiting for approval, "approved" until the first
 * sign-in, then "active"; "suspended" accounts cannot sign in.
 */
export type AccountStatus = 'pending' | 'registered' | 'approved' | 'active' | 'suspended';

export interface Organization {
  id: string;
  name: string;
  slug: string;
  createdAt: number;
  /** Short code staff quote to each other; derived from the slug when absent. */
  code?: string;
  logoUrl?: string | null;
}

export interface User {
  id: string;
  email: string;
  fullName: string;
  passwordHash: string;
  status: AccountStatus;
  platformRole: 'admin' | null;
  phone: string | null;
  avatarUrl: string | null;
  createdAt: number;
  /** For a linked student account: the staff member it belongs to. */
  linkedToUserId: string | null;
}

export interface Membership {
  orgId: string;
  userId: string;
  role: OrgRole;
  permission: Permission;
  isOwner: boolean;
  active: boolean;
  joinedAt: number;
}

export interface Device {
  deviceType: string | null;
  deviceName: string | null;
  deviceId: string | null;
  location: string | null;
}

/** One sign-in on one device; its refresh token and access tokens die with it. */
export interface SignInSession extends Device {
  id: string;
  userId: string;
  ipAddress: string;
  createdAt: number;
  lastActiveAt: number;
  expiresAt: number;
  revokedAt: number | null;
}

export interface RefreshTokenRecord {
  sessionId: string;
  userId: string;
  /** Organization context given at sign-in; refresh answers in this context. */
  orgId: string | null;
  expiresAt: number;
  revokedAt: number | null;
}

export interface AccessTokenRecord {
  sessionId: string;
  userId: string;
  orgId: string | null;
  expiresAt: number;
}

export type CodePurpose = 'sign-in' | 'verify-email' | 'password-reset';

export type Occupation = 'student' | 'employee';

/** What a learner declares at registration; the approval rules read it. */
export interface StudentProfile {
  userId: string;
  /** Calendar date `YYYY-MM-DD`. */
  dob: string | null;
  occupation: Occupation | null;
  institution: string | null;
  updatedAt: number;
}

export interface TeacherProfile {
  userId: string;
  workplace: string | null;
  specialization: string | null;
  bio: string | null;
  yearsOfExperience: number | null;
  updatedAt: number;
}

export type InstitutionType = 'school' | 'company';

export interface Institution {
  id: string;
  name: string;
  type: InstitutionType;
  city: string;
  /** E-mail domains of the institution, for the academic e-mail rule. */
  domains: string[];
}

/** Per-organization rules for approving new accounts without a person. */
export interface ApprovalSettings {
  enabled: boolean;
  ageRuleEnabled: boolean;
  ageMin: number | null;
  ageMax: number | null;
  occupationRuleEnabled: boolean;
  allowedOccupations: string[];
  schoolRuleEnabled: boolean;
  allowedSchools: string[];
  eduEmailRuleEnabled: boolean;
  updatedAt: number;
}

/** Granted after a recovery code was verified; kept by digest, used once. */
export interface PasswordResetRecord {
  userId: string;
  expiresAt: number;
  usedAt: number | null;
}
