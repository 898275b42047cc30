// Staff lecture screens; loaded as their own chunk when a lecture route is first opened.
export { LectureListPage } from './LectureListPage';
export { LecturePage } from './LecturePage';
