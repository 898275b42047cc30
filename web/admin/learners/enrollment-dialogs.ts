// The grant and renewal dialogs and the period input, for other staff screens that grant access.
export {
  GrantEnrollmentDialog,
  type GrantEnrollmentDialogProps,
  type GrantLearner,
} from './GrantEnrollmentDialog';
export { RenewEnrollmentDialog, type RenewEnrollmentDialogProps } from './RenewEnrollmentDialog';
export { AccessPeriodInput, DateField, type AccessPeriodInputProps } from './AccessPeriodInput';
export { emptyPeriod, periodBody, type Period } from './rules';
