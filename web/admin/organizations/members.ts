export { AddMemberDialog, type AddMemberDialogProps } from './AddMemberDialog';
export type { MemberInput, SearchAccounts } from './api';
