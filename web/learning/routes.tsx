import type { RouteObject } from 'react-router';
import { CatalogLecturePage } from './catalog/CatalogLecturePage';
import { CatalogPage } from './catalog/CatalogPage';
import { CourseDetailPage } from './catalog/CourseDetailPage';
import { CoursePage } from './player/CoursePage';
import { LecturePage } from './player/LecturePage';

export { LearnerHome } from './home/LearnerHome';

/** The learner's screens, relative to the layout; the frame puts its role guard around them. */
export const learningRoutes: RouteObject[] = [
  { path: 'courses', element: <CatalogPage /> },
  { path: 'courses/:courseId', element: <CourseDetailPage /> },
  { path: 'courses/:courseId/lectures/:lectureId', element: <CatalogLecturePage /> },
  { path: 'learn/:courseId', element: <CoursePage /> },
  { path: 'learn/:courseId/lectures/:lectureId', element: <LecturePage /> },
];
