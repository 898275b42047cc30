// Administration: learners, enrollments, classes, imports, reports, organizations, users.
export const ADMIN_ROOT = '/admin';
