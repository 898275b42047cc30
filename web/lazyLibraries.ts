// The libraries screens fetch on demand. This module is a second build entry (never loaded by
// the page) so every build emits their chunks even before a screen uses them.
export { loadHls } from './learning/video/loadHls';
export { loadPdfjs } from './learning/document/loadPdfjs';
export { loadTus } from './authoring/media/loadTus';
