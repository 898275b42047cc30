// Content authoring: courses, lectures, unlock rules, media library and uploads.
export { loadTus } from './media/loadTus';
