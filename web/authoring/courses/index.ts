// Staff course screens; loaded as their own chunk when a course route is first opened.
export { CourseListPage } from './CourseListPage';
export { CourseEditorPage } from './CourseEditorPage';
