// Cache keys of the learner screens. Everything about one learner sits under the progress key,
// so a teacher's override refreshes the progress and the lock state in one invalidation.
import type { QueryClient } from '@tanstack/react-query';

export const studentKeys = {
  list: (courseId: string) => ['courses', 'students', courseId] as const,
  progress: (courseId: string, studentId: string) =>
    ['courses', 'students', courseId, studentId] as const,
  locks: (courseId: string, studentId: string) =>
    ['courses', 'students', courseId, studentId, 'locks'] as const,
};

export function invalidateStudent(
  client: QueryClient,
  courseId: string,
  studentId: string,
): Promise<void> {
  return client.invalidateQueries({ queryKey: studentKeys.progress(courseId, studentId) });
}
