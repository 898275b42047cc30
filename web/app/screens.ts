import { lazyChunk, lazyScreen } from '../core/lazyScreen';

// Screens load on first use, so start-up parses only the frame. Each area is one chunk; the
// screens of an area share its loader, so the first of them fetches the others with it.

// Before sign-in: this and the entry are all the sign-in screen loads.
const signIn = lazyChunk(() => import('./chunks/signInScreens'));
export const LoginScreen = lazyScreen(signIn, (m) => m.LoginScreen);

const signInSteps = lazyChunk(() => import('./chunks/signInSteps'));
export const VerifyLoginScreen = lazyScreen(signInSteps, (m) => m.VerifyLoginScreen);
export const PendingApprovalScreen = lazyScreen(signInSteps, (m) => m.PendingApprovalScreen);

const register = lazyChunk(() => import('./chunks/registerScreens'));
export const RegisterScreen = lazyScreen(register, (m) => m.RegisterScreen);
export const VerifyEmailScreen = lazyScreen(register, (m) => m.VerifyEmailScreen);
export const ForgotPasswordScreen = lazyScreen(register, (m) => m.ForgotPasswordScreen);

// The signed-in frame (header, menus, bell, background tasks): never part of the sign-in screen.
const signedIn = lazyChunk(() => import('./chunks/signedInFrame'));
export const SignedInLayout = lazyScreen(signedIn, (m) => m.SignedInLayout);
export const ProgressPlaceholder = lazyScreen(signedIn, (m) => m.ProgressPlaceholder);
export const RedeemPlaceholder = lazyScreen(signedIn, (m) => m.RedeemPlaceholder);

const learnerHome = lazyChunk(() => import('./chunks/learnerHomeScreen'));
export const LearnerHomePage = lazyScreen(learnerHome, (m) => m.LearnerHomePage);

const exams = lazyChunk(() => import('./chunks/learnerExams'));
export const ExamListPage = lazyScreen(exams, (m) => m.ExamListPage);
export const TakeScreen = lazyScreen(exams, (m) => m.TakeScreen);
export const ResultScreen = lazyScreen(exams, (m) => m.ResultScreen);

const account = lazyChunk(() => import('./chunks/accountScreens'));
export const AccountScreen = lazyScreen(account, (m) => m.AccountScreen);

const designSystem = lazyChunk(() => import('../core/kit/DesignSystemPage'));
export const DesignSystemPage = lazyScreen(designSystem, (m) => m.default);

// Staff screens: each area is its own chunk, so a learner's first screen never loads them.
const tests = lazyChunk(() => import('../assessment/tests'));
export const TestsPage = lazyScreen(tests, (m) => m.TestsPage);
/** The tests list as the assessment hub's tests tab shows it. */
export const TestsList = lazyScreen(tests, (m) => m.TestsList);
export const CreateTestPage = lazyScreen(tests, (m) => m.CreateTestPage);
export const TestEditorPage = lazyScreen(tests, (m) => m.TestEditorPage);

const mediaLibrary = lazyChunk(() => import('../authoring/media/MediaLibraryPage'));
export const MediaLibraryPage = lazyScreen(mediaLibrary, (m) => m.MediaLibraryPage);

const courses = lazyChunk(() => import('../authoring/courses'));
export const CourseListPage = lazyScreen(courses, (m) => m.CourseListPage);
export const CourseEditorPage = lazyScreen(courses, (m) => m.CourseEditorPage);

const lectures = lazyChunk(() => import('../authoring/lectures'));
export const LectureListPage = lazyScreen(lectures, (m) => m.LectureListPage);
export const LecturePage = lazyScreen(lectures, (m) => m.LecturePage);

const progress = lazyChunk(() => import('../authoring/progress'));
export const StudentProgressPage = lazyScreen(progress, (m) => m.StudentProgressPage);
export const CoursePreviewRedirect = lazyScreen(progress, (m) => m.CoursePreviewRedirect);

const analytics = lazyChunk(() => import('../admin/analytics'));
export const AnalyticsPage = lazyScreen(analytics, (m) => m.AnalyticsPage);
export const ReportsPage = lazyScreen(analytics, (m) => m.ReportsPage);

const requests = lazyChunk(() => import('../assessment/requests'));
export const RequestsPage = lazyScreen(requests, (m) => m.RequestsPage);

const scheduleAdmin = lazyChunk(() => import('../assessment/schedule-admin'));
export const ScheduleListTab = lazyScreen(scheduleAdmin, (m) => m.ScheduleListTab);
export const ScheduleEditorPage = lazyScreen(scheduleAdmin, (m) => m.ScheduleEditorPage);

const scheduleResults = lazyChunk(() => import('../assessment/schedule-results'));
export const ScheduleResultsPage = lazyScreen(scheduleResults, (m) => m.ScheduleResultsPage);
export const AttemptReviewPage = lazyScreen(scheduleResults, (m) => m.AttemptReviewPage);

const learners = lazyChunk(() => import('../admin/learners'));
export const LearnersHub = lazyScreen(learners, (m) => m.LearnersHub);
export const StudentsTab = lazyScreen(learners, (m) => m.StudentsTab);
export const EnrollmentsTab = lazyScreen(learners, (m) => m.EnrollmentsTab);
export const StudentDetailPage = lazyScreen(learners, (m) => m.StudentDetailPage);

const classes = lazyChunk(() => import('../admin/classes'));
export const ClassListTab = lazyScreen(classes, (m) => m.ClassListTab);
export const ClassDetailPage = lazyScreen(classes, (m) => m.ClassDetailPage);

const broadcast = lazyChunk(() => import('../notifications/broadcast'));
export const BroadcastPage = lazyScreen(broadcast, (m) => m.BroadcastPage);
export const AutomaticNotificationsPage = lazyScreen(
  broadcast,
  (m) => m.AutomaticNotificationsPage,
);

const notificationCenter = lazyChunk(() => import('../notifications/center'));
export const NotificationCenterPage = lazyScreen(
  notificationCenter,
  (m) => m.NotificationCenterPage,
);

const staffHome = lazyChunk(() => import('../admin/home'));
export const StaffHome = lazyScreen(staffHome, (m) => m.StaffHome);

const organizations = lazyChunk(() => import('../admin/organizations'));
export const OrganizationListPage = lazyScreen(organizations, (m) => m.OrganizationListPage);
export const OrganizationPage = lazyScreen(organizations, (m) => m.OrganizationPage);
export const OrgPage = lazyScreen(organizations, (m) => m.OrgPage);

const users = lazyChunk(() => import('../admin/users'));
export const UserListPage = lazyScreen(users, (m) => m.UserListPage);
export const UserPage = lazyScreen(users, (m) => m.UserPage);
export const CreateAccountPage = lazyScreen(users, (m) => m.CreateAccountPage);

const settings = lazyChunk(() => import('../admin/settings'));
export const SettingsPage = lazyScreen(settings, (m) => m.SettingsPage);
