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

const scheduleAdmin = () => import('../assessment/schedule-admin');
export const ScheduleListTab = lazy(() =>
  scheduleAdmin().then((m) => ({ default: m.ScheduleListTab })),
);
export const ScheduleEditorPage = lazy(() =>
  scheduleAdmin().then((m) => ({ default: m.ScheduleEditorPage })),
);

const scheduleResults = () => import('../assessment/schedule-results');
export const ScheduleResultsPage = lazy(() =>
  scheduleResults().then((m) => ({ default: m.ScheduleResultsPage })),
);
export const AttemptReviewPage = lazy(() =>
  scheduleResults().then((m) => ({ default: m.AttemptReviewPage })),
);

const learners = () => import('../admin/learners');
export const LearnersHub = lazy(() => learners().then((m) => ({ default: m.LearnersHub })));
export const StudentsTab = lazy(() => learners().then((m) => ({ default: m.StudentsTab })));
export const EnrollmentsTab = lazy(() => learners().then((m) => ({ default: m.EnrollmentsTab })));
export const StudentDetailPage = lazy(() =>
  learners().then((m) => ({ default: m.StudentDetailPage })),
);

const classes = () => import('../admin/classes');
export const ClassListTab = lazy(() => classes().then((m) => ({ default: m.ClassListTab })));
export const ClassDetailPage = lazy(() => classes().then((m) => ({ default: m.ClassDetailPage })));

const broadcast = () => import('../notifications/broadcast');
export const BroadcastPage = lazy(() => broadcast().then((m) => ({ default: m.BroadcastPage })));
export const AutomaticNotificationsPage = lazy(() =>
  broadcast().then((m) => ({ default: m.AutomaticNotificationsPage })),
);

const notificationCenter = () => import('../notifications/center');
export const NotificationCenterPage = lazy(() =>
  notificationCenter().then((m) => ({ default: m.NotificationCenterPage })),
);

const staffHome = () => import('../admin/home');
export const StaffHome = lazy(() => staffHome().then((m) => ({ default: m.StaffHome })));

const organizations = () => import('../admin/organizations');
export const OrganizationListPage = lazy(() =>
  organizations().then((m) => ({ default: m.OrganizationListPage })),
);
export const OrganizationPage = lazy(() =>
  organizations().then((m) => ({ default: m.OrganizationPage })),
);
export const OrgPage = lazy(() => organizations().then((m) => ({ default: m.OrgPage })));

const users = () => import('../admin/users');
export const UserListPage = lazy(() => users().then((m) => ({ default: m.UserListPage })));
export const UserPage = lazy(() => users().then((m) => ({ default: m.UserPage })));
export const CreateAccountPage = lazy(() =>
  users().then((m) => ({ default: m.CreateAccountPage })),
);

const settings = () => import('../admin/settings');
export const SettingsPage = lazy(() => settings().then((m) => ({ default: m.SettingsPage })));
