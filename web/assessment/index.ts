// Questions, tests, exam schedules and attempts, on both sides of the desk.
export const ASSESSMENT_ROOT = '/exams';
export * from './model';
export * from './schedules';
