// The learning player's screens, loaded together as one chunk.
export { CoursePage } from './player/CoursePage';
export { LecturePage } from './player/LecturePage';
