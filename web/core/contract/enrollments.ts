// Who may study what in an organization: the staff list of grants on courses, chapters and
// lectures.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';

export const enrollmentStatus = z.enum(['active', 'expired', 'revoked']);
export type EnrollmentStatus = z.infer<typeof enrollmentStatus>;

export const enrollmentResourceType = z.enum(['course', 'chapter', 'lecture']);

/** How the grant came about. */
export const enrollmentSource = z.enum(['class', 'grant', 'purchase']);

const calendarDate = z.string().check(z.regex(/^\d{4}-\d{2}-\d{2}$/));

export const enrollmentRow = z.object({
  id: z.string(),
  studentId: z.string(),
  studentName: z.nullish(z.string()),
  studentEmail: z.nullish(z.string()),
  resourceType: z.optional(enrollmentResourceType),
  resourceId: z.optional(z.string()),
  /** Null when the content was deleted. */
  resourceTitle: z.nullish(z.string()),
  courseId: z.string(),
  type: z.optional(enrollmentSource),
  status: enrollmentStatus,
  /** Calendar dates, inclusive; null: no limit. */
  termStart: z.nullish(calendarDate),
  termEnd: z.nullish(calendarDate),
  grantedByEmail: z.nullish(z.string()),
  sourceClassId: z.nullish(z.string()),
});
export type EnrollmentRow = z.infer<typeof enrollmentRow>;

export const listEnrollments = endpoint({
  method: 'GET',
  path: '/enrollments',
  query: z.object({
    courseId: z.optional(z.string()),
    resourceType: z.optional(enrollmentResourceType),
    status: z.optional(enrollmentStatus),
    studentId: z.optional(z.string()),
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
  }),
  /** Newest first. */
  response: z.array(enrollmentRow),
});

/** A grant's period: from a start date for a length of time, or up to an end date. */
const periodFields = {
  termStart: z.optional(calendarDate),
  durationValue: z.optional(z.int().check(z.minimum(1), z.maximum(3650))),
  durationUnit: z.optional(z.enum(['day', 'week', 'month'])),
  termEnd: z.nullish(calendarDate),
};
interface Period {
  durationValue?: number | undefined;
  durationUnit?: string | undefined;
  termEnd?: string | null | undefined;
}
const periodChecks = [
  z.refine<Period>(
    (period) => (period.durationValue === undefined) === (period.durationUnit === undefined),
    { message: 'durationValue and durationUnit go together' },
  ),
  z.refine<Period>((period) => period.durationValue === undefined || period.termEnd === undefined, {
    message: 'Give either a duration or an end date',
  }),
];

/** One learner granted one course, for a period. */
export const enrollmentGrant = z
  .object({
    resourceType: z.literal('course'),
    studentId: z.string().check(z.minLength(1)),
    courseId: z.string().check(z.minLength(1)),
    ...periodFields,
  })
  .check(...periodChecks);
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
  body: z.object({ enrollments: z.array(enrollmentGrant).check(z.minLength(1), z.maxLength(500)) }),
  response: z.object({ created: z.array(enrollmentRow), skipped: z.int().check(z.nonnegative()) }),
});

/** A new status and period for a grant. */
export const enrollmentChange = z
  .object({ status: enrollmentStatus, ...periodFields })
  .check(...periodChecks);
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
