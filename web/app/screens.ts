import { lazy } from 'react';

// Screens load on first use, so start-up parses only the frame.
const auth = () => import('../auth');

export const LoginScreen = lazy(() => auth().then((m) => ({ default: m.LoginScreen })));
export const VerifyLoginScreen = lazy(() => auth().then((m) => ({ default: m.VerifyLoginScreen })));
export const RegisterScreen = lazy(() => auth().then((m) => ({ default: m.RegisterScreen })));
export const VerifyEmailScreen = lazy(() => auth().then((m) => ({ default: m.VerifyEmailScreen })));
export const ForgotPasswordScreen = lazy(() =>
  auth().then((m) => ({ default: m.ForgotPasswordScreen })),
);
export const PendingApprovalScreen = lazy(() =>
  auth().then((m) => ({ default: m.PendingApprovalScreen })),
);
export const AccountScreen = lazy(() => auth().then((m) => ({ default: m.AccountScreen })));
export const DesignSystemPage = lazy(() => import('../core/kit/DesignSystemPage'));

// Staff screens: each area is its own chunk, so a learner's first screen never loads them.
const tests = () => import('../assessment/tests');
export const TestsPage = lazy(() => tests().then((m) => ({ default: m.TestsPage })));
/** The tests list as the assessment hub's tests tab shows it. */
export const TestsList = lazy(() => tests().then((m) => ({ default: m.TestsList })));
export const CreateTestPage = lazy(() => tests().then((m) => ({ default: m.CreateTestPage })));
export const TestEditorPage = lazy(() => tests().then((m) => ({ default: m.TestEditorPage })));

const mediaLibrary = () => import('../authoring/media/MediaLibraryPage');
export const MediaLibraryPage = lazy(() =>
  mediaLibrary().then((m) => ({ default: m.MediaLibraryPage })),
);

const courses = () => import('../authoring/courses');
export const CourseListPage = lazy(() => courses().then((m) => ({ default: m.CourseListPage })));
export const CourseEditorPage = lazy(() =>
  courses().then((m) => ({ default: m.CourseEditorPage })),
);

const lectures = () => import('../authoring/lectures');
export const LectureListPage = lazy(() => lectures().then((m) => ({ default: m.LectureListPage })));
export const LecturePage = lazy(() => lectures().then((m) => ({ default: m.LecturePage })));

const progress = () => import('../authoring/progress');
export const StudentProgressPage = lazy(() =>
  progress().then((m) => ({ default: m.StudentProgressPage })),
);
export const CoursePreviewRedirect = lazy(() =>
  progress().then((m) => ({ default: m.CoursePreviewRedirect })),
);

const analytics = () => import('../admin/analytics');
export const AnalyticsPage = lazy(() => analytics().then((m) => ({ default: m.AnalyticsPage })));
export const ReportsPage = lazy(() => analytics().then((m) => ({ default: m.ReportsPage })));

const requests = () => import('../assessment/requests');
export const RequestsPage = lazy(() => requests().then((m) => ({ default: m.RequestsPage })));
