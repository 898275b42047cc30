// Who may study what in an organization: the staff list of grants on courses, chapters and
// lectures.
import { z } from 'zod';
import { endpoint } from './endpoint.js';

export const enrollmentStatus = z.enum(['active', 'expired', 'revoked']);
export type EnrollmentStatus = z.infer<typeof enrollmentStatus>;

export const enrollmentResourceType = z.enum(['course', 'chapter', 'lecture']);

/** How the grant came about. */
export const enrollmentSource = z.enum(['class', 'grant', 'purchase']);

const calendarDate = z.string().regex(/^\d{4}-\d{2}-\d{2}$/);

export const enrollmentRow = z.object({
  id: z.string(),
  studentId: z.string(),
  studentName: z.string().nullish(),
  studentEmail: z.string().nullish(),
  resourceType: enrollmentResourceType.optional(),
  resourceId: z.string().optional(),
  /** Null when the content was deleted. */
  resourceTitle: z.string().nullish(),
  courseId: z.string(),
  type: enrollmentSource.optional(),
  status: enrollmentStatus,
  /** Calendar dates, inclusive; null: no limit. */
  termStart: calendarDate.nullish(),
  termEnd: calendarDate.nullish(),
  grantedByEmail: z.string().nullish(),
  sourceClassId: z.string().nullish(),
});
export type EnrollmentRow = z.infer<typeof enrollmentRow>;

export const listEnrollments = endpoint({
  method: 'GET',
  path: '/enrollments',
  query: z.object({
    courseId: z.string().optional(),
    resourceType: enrollmentResourceType.optional(),
    status: enrollmentStatus.optional(),
    studentId: z.string().optional(),
    limit: z.coerce.number().int().min(1).max(100).default(100),
  }),
  /** Newest first. */
  response: z.array(enrollmentRow),
});

/** One learner granted one course, from a start date for a length of time or up to an end date. */
export const enrollmentGrant = z
  .object({
    resourceType: z.literal('course'),
    studentId: z.string().min(1),
    courseId: z.string().min(1),
    termStart: calendarDate.optional(),
    durationValue: z.number().int().min(1).max(3650).optional(),
    durationUnit: z.enum(['day', 'week', 'month']).optional(),
    termEnd: calendarDate.nullish(),
  })
  .refine((grant) => (grant.durationValue === undefined) === (grant.durationUnit === undefined), {
    message: 'durationValue and durationUnit go together',
  })
  .refine((grant) => grant.durationValue === undefined || grant.termEnd === undefined, {
    message: 'Give either a duration or an end date',
  });
export type EnrollmentGrant = z.infer<typeof enrollmentGrant>;

export const grantEnrollment = endpoint({
  method: 'POST',
  path: '/enrollments',
  body: enrollmentGrant,
  response: enrollmentRow,
});

/** Several learners at once; learners who already hold a live grant of the course are skipped. */
export const grantEnrollmentsInBulk = endpoint({
  method: 'POST',
  path: '/enrollments/bulk',
  body: z.object({ enrollments: z.array(enrollmentGrant).min(1).max(500) }),
  response: z.object({ created: z.array(enrollmentRow), skipped: z.number().int().nonnegative() }),
});

/** A new status and period for a grant: from a start for a length of time, or up to an end date. */
export const enrollmentChange = z
  .object({
    status: enrollmentStatus,
    termStart: calendarDate.optional(),
    durationValue: z.number().int().min(1).max(3650).optional(),
    durationUnit: z.enum(['day', 'week', 'month']).optional(),
    termEnd: calendarDate.nullish(),
  })
  .refine(
    (change) => (change.durationValue === undefined) === (change.durationUnit === undefined),
    {
      message: 'durationValue and durationUnit go together',
    },
  )
  .refine((change) => change.durationValue === undefined || change.termEnd === undefined, {
    message: 'Give either a duration or an end date',
  });
export type EnrollmentChange = z.infer<typeof enrollmentChange>;

export const changeEnrollment = endpoint({
  method: 'PATCH',
  path: '/enrollments/{id}',
  body: enrollmentChange,
  response: enrollmentRow,
});

export const revokeEnrollment = endpoint({
  method: 'DELETE',
  path: '/enrollments/{id}',
  response: z.null(),
});
