// Previews of lecture content as learners will meet it, for the lecture and course editors.
export { ItemPreviewDialog, type ItemPreviewDialogProps } from './ItemPreviewDialog';
export { LecturePreviewDialog, type LecturePreviewDialogProps } from './LecturePreviewDialog';
