// The catalog's screens, loaded together as one chunk.
export { CatalogPage } from './catalog/CatalogPage';
export { CourseDetailPage } from './catalog/CourseDetailPage';
export { CatalogLecturePage } from './catalog/CatalogLecturePage';
