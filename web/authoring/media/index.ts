// Media library and uploads, as other screens use them (question attachments, covers, items).
export { UploadDialog, type UploadDialogProps } from './UploadDialog';
export { MediaPickerDialog, type MediaPickerDialogProps } from './MediaPickerDialog';
export {
  fileRefusal,
  refusalMessage,
  fileKind,
  formatBytes,
  sizeLabel,
  MAX_UPLOAD_BYTES,
  ACCEPTED_MIME_TYPES,
  type FileKind,
} from './fileRule';
export {
  multipartUpload,
  videoUpload,
  UploadAbortError,
  isUploadAbort,
  type UploadProgress,
  type ProgressListener,
  type VideoUploadResult,
} from './uploads';
export {
  uploadToLibrary,
  useMediaCapabilities,
  invalidateMedia,
  DEFAULT_CAPABILITIES,
} from './api';
export {
  StatusBadge,
  displayName,
  attachmentType,
  STATUS_LABELS,
  TYPE_LABELS,
  ORIGIN_LABELS,
} from './vocabulary';
export type { MediaAsset, MediaType, MediaStatus } from '../../core/contract/media';
