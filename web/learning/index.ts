// Learner side: home, catalog, learning player, video playback, documents, in-course quizzes.
export { loadHls } from './video/loadHls';
export { loadPdfjs } from './document/loadPdfjs';
