// Learner side: home, catalog, learning player, video playback, documents, in-course quizzes.
export { loadHls } from './video/loadHls';
export { loadPdfjs } from './document/loadPdfjs';
export { learningRoutes } from './routes';
export { LearnerHome } from './home/LearnerHome';
export type { LearnerHomeSlots } from './home/LearnerHome';
export { CourseCard } from './home/CourseCard';
export { CourseRow } from './home/CourseRow';
export {
  accessLine,
  accessState,
  dedupeGrants,
  stateBadge,
  type CourseAccessState,
  type GrantedCourse,
} from './model/grants';
export type { CourseProgressSummary, ItemLock, LockReason, LockRequirement } from './model/types';
export { lockText, requirementChip, requirementSentence } from './model/locks';
export { compactDuration, formatPrice, longDuration } from './model/format';
export {
  CaptureProtectionScope,
  CaptureProtectionController,
  useCaptureProtection,
} from './player/CaptureProtectionScope';
export { QuizSlot, type QuizSlotProps } from './player/QuizSlot';
