import type { OrgMembership } from '../auth/identity.js';
import { grantClassId } from '../classes/grants.js';
import { forbidden, notFound } from '../http/errors.js';
import type { LearningStore } from '../store/learning.js';
import type { Course, Enrollment } from '../store/learning-types.js';

export const COURSE_MESSAGES = {
  notEnrolled: 'You are not enrolled in this course',
  notStarted: 'Course has not started yet',
  expired: 'Course access has expired',
  revoked: 'Course access is no longer valid',
  unpublished: 'Course is not published',
  gone: 'Course no longer exists',
  otherOrg: 'You do not have access to this course',
  notFound: 'Course not found',
} as const;

export type GrantState = 'open' | 'upcoming' | 'expired' | 'revoked';

/** Where a grant stands on a given Vietnamese calendar day. */
export function grantState(enrollment: Enrollment, today: string): GrantState {
  if (enrollment.status === 'revoked') return 'revoked';
  if (enrollment.termEnd !== null && enrollment.termEnd < today) return 'expired';
  if (enrollment.termStart !== null && enrollment.termStart > today) return 'upcoming';
  return 'open';
}

/** A grant that still counts: a new one for the same resource is refused. */
export const isLiveGrant = (enrollment: Enrollment, today: string) => {
  const state = grantState(enrollment, today);
  return state === 'open' || state === 'upcoming';
};

/**
 * How staff see a grant came about. The stand-in has no payments: a learner's own enrollment
 * stands for a purchase; what a class opened says so; anything else staff gave is a grant.
 */
export const grantSource = (enrollment: Enrollment): 'class' | 'grant' | 'purchase' => {
  if (enrollment.type === 'self') return 'purchase';
  return grantClassId(enrollment) === undefined ? 'grant' : 'class';
};

/** What a learner may study in one course today. */
export interface CourseAccess {
  course: Course;
  /** The grant progress is reported under: the whole-course one when there is one. */
  enrollment: Enrollment;
  wholeCourse: boolean;
  chapterIds: ReadonlySet<string>;
  lectureIds: ReadonlySet<string>;
}

/** A course of the caller's organization, or 404/403 in the service's words. */
export function courseInOrg(store: LearningStore, org: OrgMembership, courseId: string): Course {
  const course = store.courses.get(courseId);
  if (!course) throw notFound(COURSE_MESSAGES.notFound);
  if (course.orgId !== org.orgId) throw forbidden(COURSE_MESSAGES.otherOrg);
  return course;
}

/**
 * The learner's access to a course, refused with the message the client turns
 * into its access panels: not enrolled, gone, unpublished, not started,
 * expired, revoked.
 */
export function courseAccess(
  store: LearningStore,
  org: OrgMembership,
  userId: string,
  courseId: string,
  today: string,
): CourseAccess {
  const course = courseInOrg(store, org, courseId);
  const grants = store.enrollmentsOf(userId, course.id);
  if (grants.length === 0) throw forbidden(COURSE_MESSAGES.notEnrolled);
  if (course.deletedAt !== null) throw notFound(COURSE_MESSAGES.gone);
  if (course.status !== 'published') throw forbidden(COURSE_MESSAGES.unpublished);
  const open = grants.filter((g) => grantState(g, today) === 'open');
  if (open.length === 0) {
    const states = new Set(grants.map((g) => grantState(g, today)));
    if (states.has('upcoming')) throw forbidden(COURSE_MESSAGES.notStarted);
    if (states.has('expired')) throw forbidden(COURSE_MESSAGES.expired);
    throw forbidden(COURSE_MESSAGES.revoked);
  }
  const whole = open.find((g) => g.resourceType === 'course');
  return {
    course,
    enrollment: whole ?? open[0]!,
    wholeCourse: whole !== undefined,
    chapterIds: new Set(open.filter((g) => g.resourceType === 'chapter').map((g) => g.resourceId)),
    lectureIds: new Set(open.filter((g) => g.resourceType === 'lecture').map((g) => g.resourceId)),
  };
}
