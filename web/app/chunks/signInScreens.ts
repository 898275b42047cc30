// The sign-in screens, in a chunk of their own: the signed-in frame, the registration forms and
// the learner's screens stay out of what the sign-in screen loads.
export { LoginScreen } from '../../auth/login/LoginScreen';
export { VerifyLoginScreen } from '../../auth/login/VerifyLoginScreen';
export { PendingApprovalScreen } from '../../auth/login/PendingApprovalScreen';
