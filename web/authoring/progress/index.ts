// Staff screens that follow one learner through a course; their own chunk.
export { StudentProgressPage } from './StudentProgressPage';
export { CoursePreviewRedirect } from './CoursePreviewRedirect';
