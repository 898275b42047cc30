// Sign-in with device verification, registration, recovery and the account page.
export { SignInScreen } from './SignInScreen';

// Temporary screens until the real ones land.
const Placeholder = ({ title }: { title: string }) => title;

export function LoginScreen() {
  return Placeholder({ title: 'Đăng nhập' });
}
export function VerifyLoginScreen() {
  return Placeholder({ title: 'Xác minh đăng nhập' });
}
export function PendingApprovalScreen() {
  return Placeholder({ title: 'Chờ phê duyệt' });
}
export function RegisterScreen() {
  return Placeholder({ title: 'Đăng ký' });
}
export function VerifyEmailScreen() {
  return Placeholder({ title: 'Xác minh email' });
}
export function ForgotPasswordScreen() {
  return Placeholder({ title: 'Quên mật khẩu' });
}
export function AccountScreen() {
  return Placeholder({ title: 'Tài khoản' });
}
