// The steps after the password: the e-mailed code (with its code input) and the approval wait.
// The sign-in screen starts fetching them when the form is sent.
export { VerifyLoginScreen } from '../../auth/login/VerifyLoginScreen';
export { PendingApprovalScreen } from '../../auth/login/PendingApprovalScreen';
