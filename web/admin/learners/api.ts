import { call } from '../../core/api';
import { courseStudentProgress, listCourses } from '../../core/contract/courses';
import {
  changeEnrollment,
  grantEnrollment,
  grantEnrollmentsInBulk,
  listEnrollments,
  revokeEnrollment,
  type EnrollmentChange,
  type EnrollmentGrant,
  type EnrollmentStatus,
} from '../../core/contract/enrollments';
import { learnerSessions, listStudents, revokeLearnerSession } from '../../core/contract/students';
import type { ResourceType } from './rules';

/** Everything under `enrollments` is refreshed after any change to a grant. */
export const learnerKeys = {
  students: ['students'] as const,
  enrollments: (filters: { resourceType?: ResourceType; status?: EnrollmentStatus }) =>
    ['enrollments', 'list', filters] as const,
  ofStudent: (studentId: string) => ['enrollments', 'student', studentId] as const,
  progress: (courseId: string, studentId: string) =>
    ['enrollments', 'progress', courseId, studentId] as const,
  sessions: (studentId: string) => ['students', studentId, 'sessions'] as const,
  courses: (name: string) => ['courses', 'picker', name] as const,
};

export const fetchStudents = (signal?: AbortSignal) => call(listStudents, { query: {}, signal });

export const fetchEnrollments = (
  filters: { resourceType?: ResourceType; status?: EnrollmentStatus; studentId?: string },
  signal?: AbortSignal,
) => call(listEnrollments, { query: { limit: 100, ...filters }, signal });

export const fetchProgress = (courseId: string, studentId: string, signal?: AbortSignal) =>
  call(courseStudentProgress, { params: { courseId, studentId }, signal });

export const fetchSessions = (studentId: string, signal?: AbortSignal) =>
  call(learnerSessions, { params: { studentId }, signal });

export const endSession = (studentId: string, sessionId: string) =>
  call(revokeLearnerSession, { params: { studentId, sessionId } });

export const searchCourses = (name: string, signal?: AbortSignal) =>
  call(listCourses, { query: { limit: 100, ...(name ? { name } : {}) }, signal });

export async function grantMany(grants: EnrollmentGrant[]): Promise<void> {
  if (grants.length === 1) await call(grantEnrollment, { body: grants[0]! });
  else await call(grantEnrollmentsInBulk, { body: { enrollments: grants } });
}

export const renew = (id: string, change: EnrollmentChange) =>
  call(changeEnrollment, { params: { id }, body: change });

export const revoke = (id: string) => call(revokeEnrollment, { params: { id } });
