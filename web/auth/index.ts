// Sign-in with device verification, registration, recovery and the account page.
export { SignInScreen } from './SignInScreen';
