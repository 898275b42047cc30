// The learner's exam schedules: states, the list screen, entering an attempt, the home widget.
export * from './types';
export * from './api';
export * from './rules';
export { ExamListPage } from './ExamListPage';
export { LearnerExamsWidget } from './LearnerExamsWidget';
export { useMyAttempts, useMySchedules } from './useScheduleAttempts';
