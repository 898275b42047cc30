// Sign-in with device verification, registration, recovery and the account page.
export { LoginScreen } from './login/LoginScreen';
export { VerifyLoginScreen } from './login/VerifyLoginScreen';
export { PendingApprovalScreen } from './login/PendingApprovalScreen';
export { RememberedLogins, REMEMBERED_LOGINS_KEY } from './login/rememberedLogins';
export { RegisterScreen } from './register/RegisterScreen';
export { VerifyEmailScreen } from './register/VerifyEmailScreen';
export {
  ForgotPasswordScreen,
  ForgotPasswordScreen as ForgotPasswordFlow,
} from './register/ForgotPasswordScreen';
export { InstitutionPicker, type InstitutionPickerProps } from './register/InstitutionPicker';
export { AuthLayout } from './shared/AuthLayout';
export { PasswordInput } from './shared/PasswordInput';
export { OtpInput } from './shared/OtpInput';
export { ResendCodeButton } from './shared/ResendCodeButton';
export { useCountdown } from './shared/useCountdown';
export { AccountScreen } from './account/AccountScreen';
