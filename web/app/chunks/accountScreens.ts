// The account page (profile, security, sign-in sessions), a chunk of its own.
export { AccountScreen } from '../../auth/account/AccountScreen';
