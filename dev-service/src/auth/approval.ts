import type { Database } from '../store/database.js';
import type { ApprovalSettings, StudentProfile, User } from '../store/types.js';

// Bounds used when a rule is on but a bound was never stored.
const DEFAULT_AGE_MIN = 18;
const DEFAULT_AGE_MAX = 25;

/** Whole years between a `YYYY-MM-DD` birth date and an instant (both read in UTC). */
export function ageOn(dob: string, now: number): number | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(dob);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const today = new Date(now);
  let age = today.getUTCFullYear() - year;
  const beforeBirthday =
    today.getUTCMonth() + 1 < month ||
    (today.getUTCMonth() + 1 === month && today.getUTCDate() < day);
  if (beforeBirthday) age -= 1;
  return age;
}

const fold = (text: string) => text.trim().toLocaleLowerCase('vi');

function domainOf(email: string): string {
  return email.slice(email.lastIndexOf('@') + 1).toLowerCase();
}

const withinDomain = (domain: string, allowed: string) =>
  domain === allowed || domain.endsWith(`.${allowed}`);

/**
 * Whether a freshly verified account passes its organization's automatic
 * approval rules. Anything missing that a rule needs fails that rule: an
 * account is never approved on a guess; it waits for a person instead.
 */
export function passesApprovalRules(
  db: Database,
  settings: ApprovalSettings | undefined,
  user: User,
  profile: StudentProfile | undefined,
  now: number,
): boolean {
  if (!settings?.enabled) return false;

  if (settings.ageRuleEnabled) {
    const age = profile?.dob ? ageOn(profile.dob, now) : null;
    if (age === null) return false;
    if (age < (settings.ageMin ?? DEFAULT_AGE_MIN) || age > (settings.ageMax ?? DEFAULT_AGE_MAX))
      return false;
  }

  if (settings.occupationRuleEnabled && settings.allowedOccupations.length > 0) {
    if (!profile?.occupation || !settings.allowedOccupations.includes(profile.occupation))
      return false;
  }

  const school =
    profile?.occupation === 'student' && profile.institution ? profile.institution : null;

  if (settings.schoolRuleEnabled && settings.allowedSchools.length > 0) {
    if (school === null || !settings.allowedSchools.some((name) => fold(name) === fold(school)))
      return false;
  }

  if (settings.eduEmailRuleEnabled) {
    const domain = domainOf(user.email);
    if (!/\.edu(\.vn)?$/.test(domain)) return false;
    if (school !== null) {
      const listed = db.institutions.find(
        (i) => i.type === 'school' && fold(i.name) === fold(school),
      );
      if (!listed || !listed.domains.some((allowed) => withinDomain(domain, allowed))) return false;
    }
  }
  return true;
}

/** The status an account takes once its e-mail address is verified. */
export function statusAfterVerification(
  db: Database,
  user: User,
  now: number,
): 'approved' | 'registered' {
  const orgId = db.membershipsOf(user.id)[0]?.orgId;
  const settings = orgId === undefined ? undefined : db.approvalSettings.get(orgId);
  return passesApprovalRules(db, settings, user, db.studentProfiles.get(user.id), now)
    ? 'approved'
    : 'registered';
}
