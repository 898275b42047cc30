// Unlock rules of a course: the rules tab, the summary bar, row chips and their dialogs.
export { UnlockTab } from './UnlockTab';
export { UnlockSummaryBar } from './UnlockSummaryBar';
export { ChapterLockChip, ItemLockChip, LectureLockChip } from './chips';
export { ChapterGateDialog, type ChapterGateDialogProps } from './ChapterGateDialog';
export { LectureGateDialog, type LectureGateDialogProps } from './LectureGateDialog';
export { ItemRuleDialog, type ItemRuleDialogProps } from './ItemRuleDialog';
export { findItemRule, invalidateUnlockRules, unlockKeys, useCourseUnlock } from './api';
