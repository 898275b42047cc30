import type { RouteObject } from 'react-router';
import { lazyChunk, lazyScreen, type LazyScreen } from '../core/lazyScreen';

// Two chunks: the catalog (browsing courses) and the player (learning one). Neither is part of
// the learner's first screen; the frame fetches them ahead while the learner looks at it.
const catalog = lazyChunk(() => import('./catalogChunk'));
const CatalogPage = lazyScreen(catalog, (m) => m.CatalogPage);
const CourseDetailPage = lazyScreen(catalog, (m) => m.CourseDetailPage);
const CatalogLecturePage = lazyScreen(catalog, (m) => m.CatalogLecturePage);

const player = lazyChunk(() => import('./playerChunk'));
const CoursePage = lazyScreen(player, (m) => m.CoursePage);
const LecturePage = lazyScreen(player, (m) => m.LecturePage);

function screen(path: string, Screen: LazyScreen<object>): RouteObject {
  return { path, element: <Screen />, handle: { preload: Screen.preload } };
}

/** The learner's screens, relative to the layout; the frame puts its role guard around them. */
export const learningRoutes: RouteObject[] = [
  screen('courses', CatalogPage),
  screen('courses/:courseId', CourseDetailPage),
  screen('courses/:courseId/lectures/:lectureId', CatalogLecturePage),
  screen('learn/:courseId', CoursePage),
  screen('learn/:courseId/lectures/:lectureId', LecturePage),
];
