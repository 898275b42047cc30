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
