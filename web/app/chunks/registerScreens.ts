// Registration and password recovery, loaded when the user leaves the sign-in screen for them.
export { RegisterScreen } from '../../auth/register/RegisterScreen';
export { VerifyEmailScreen } from '../../auth/register/VerifyEmailScreen';
export { ForgotPasswordScreen } from '../../auth/register/ForgotPasswordScreen';
