// Bulk CSV imports, embedded by the staff lists that create learners, classes and enrollments.
export { ImportDialog, IMPORT_POLL_MS, type ImportDialogProps } from './ImportDialog';
export { IMPORT_KINDS, templateText, type ImportKindConfig } from './kinds';
