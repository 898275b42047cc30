// The sign-in screen, in a chunk of its own: the code step, the signed-in frame, the registration
// forms and the learner's screens stay out of what the first screen loads.
export { LoginScreen } from '../../auth/login/LoginScreen';
