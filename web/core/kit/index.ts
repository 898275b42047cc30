export {
  PageContainer,
  PageHeader,
  SectionHeader,
  Panel,
  type PageHeaderProps,
  type PageWidth,
} from './Page';
export {
  LiveSearchBox,
  SearchBox,
  type LiveSearchBoxProps,
  type SearchBoxProps,
} from './SearchBox';
export { FilterSelect, type FilterOption, type FilterSelectProps } from './FilterSelect';
export { ReloadButton, RELOAD_MIN_SPIN_MS, type ReloadButtonProps } from './ReloadButton';
export { KitTabs, type KitTab } from './KitTabs';
export { DataTable, type DataTableColumn, type DataTableProps } from './DataTable';
export { DetailDialog, type DetailDialogProps, type DetailField } from './DetailDialog';
export { Pagination, pageCount, type PaginationProps } from './Pagination';
export { ConfirmDialog, type ConfirmDialogProps } from './ConfirmDialog';
export { LeavePageGuard, useLeavePageGuard, type LeavePageGuardState } from './LeavePageGuard';
export { FormFooter, type FormFooterProps } from './FormFooter';
export { FormField, type FormFieldProps, type FieldErrorLike } from './FormField';
export { ProgressBar } from './ProgressBar';
export { Thumbnail } from './Thumbnail';
export { MediaImage, type MediaImageProps } from './MediaImage';
export { ProductMark } from './ProductMark';
export {
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  type EmptyPanelProps,
  type ErrorPanelProps,
  type IconLike,
} from './panels';
export { useDebouncedValue } from './useDebouncedValue';
// Only the staff editors reorder rows: the list itself is imported from './ReorderList', so the
// learner's screens, which import this file, do not carry it.
export type { ReorderItem, ReorderListProps, ReorderRowState } from './ReorderList';
