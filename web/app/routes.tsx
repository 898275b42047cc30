import { Suspense, type ReactNode } from 'react';
import { Navigate, Outlet, type RouteObject } from 'react-router';
import {
  AppLayout,
  FullWindowSpinner,
  GuestOnly,
  ProgressPlaceholder,
  RedeemPlaceholder,
  RequireAuth,
  RequireOrgContext,
  RequirePlatformAdmin,
  RequireRole,
} from '../core/frame';
import type { Role } from '../core/session';
import { ResultScreen } from '../assessment/results';
import { TakeScreen } from '../assessment/take';
import { ExamListPage } from '../assessment';
import { learningRoutes } from '../learning';
import { bankRoutes } from '../assessment/bank/routes';
import { AssessmentHub, QuestionListPage } from '../assessment/bank/screens';
import { AppCrashScreen } from './AppCrashScreen';
import { HomePage } from './HomePage';
import { layoutSlots } from './layoutSlots';
import {
  AccountScreen,
  AnalyticsPage,
  AttemptReviewPage,
  AutomaticNotificationsPage,
  BroadcastPage,
  ClassDetailPage,
  ClassListTab,
  CreateAccountPage,
  EnrollmentsTab,
  LearnersHub,
  NotificationCenterPage,
  OrganizationListPage,
  OrganizationPage,
  OrgPage,
  ScheduleEditorPage,
  ScheduleListTab,
  ScheduleResultsPage,
  SettingsPage,
  StudentDetailPage,
  StudentsTab,
  UserListPage,
  UserPage,
  CourseEditorPage,
  CourseListPage,
  CoursePreviewRedirect,
  LectureListPage,
  LecturePage,
  StudentProgressPage,
  CreateTestPage,
  DesignSystemPage,
  ForgotPasswordScreen,
  LoginScreen,
  MediaLibraryPage,
  PendingApprovalScreen,
  RegisterScreen,
  ReportsPage,
  RequestsPage,
  TestEditorPage,
  TestsList,
  VerifyEmailScreen,
  VerifyLoginScreen,
} from './screens';

const STAFF: readonly Role[] = ['admin', 'teacher'];
const STUDENT: readonly Role[] = ['student'];
const EVERY_ROLE: readonly Role[] = ['admin', 'teacher', 'student'];

function OutsideLayout({ children }: { children?: ReactNode }) {
  return <Suspense fallback={<FullWindowSpinner />}>{children ?? <Outlet />}</Suspense>;
}

export const appRoutes: RouteObject[] = [
  {
    errorElement: <AppCrashScreen />,
    children: [
      {
        element: (
          <GuestOnly>
            <OutsideLayout />
          </GuestOnly>
        ),
        children: [
          { path: 'login', element: <LoginScreen /> },
          { path: 'verify-login', element: <VerifyLoginScreen /> },
          { path: 'register', element: <RegisterScreen /> },
          { path: 'verify-email', element: <VerifyEmailScreen /> },
          { path: 'forgot-password', element: <ForgotPasswordScreen /> },
        ],
      },
      {
        path: 'pending-approval',
        element: (
          <OutsideLayout>
            <PendingApprovalScreen />
          </OutsideLayout>
        ),
      },
      {
        // The exam fills the window: nothing around it may draw attention away.
        path: 'exams/:scheduleId/take',
        element: (
          <RequireAuth>
            <RequireRole roles={STUDENT}>
              <TakeScreen />
            </RequireRole>
          </RequireAuth>
        ),
      },
      {
        path: '/',
        element: (
          <RequireAuth>
            <AppLayout slots={layoutSlots} />
          </RequireAuth>
        ),
        children: [
          { index: true, element: <HomePage /> },
          { path: 'account', element: <AccountScreen /> },
          { path: 'design-system', element: <DesignSystemPage /> },
          {
            element: <RequirePlatformAdmin />,
            children: [
              { path: 'admin/users', element: <UserListPage /> },
              { path: 'admin/users/:id', element: <UserPage /> },
              { path: 'admin/organizations', element: <OrganizationListPage /> },
              { path: 'admin/organizations/:id', element: <OrganizationPage /> },
              { path: 'admin/new', element: <CreateAccountPage /> },
            ],
          },
          {
            element: <RequireOrgContext />,
            children: [
              { path: 'org', element: <OrgPage /> },
              {
                element: <RequireRole roles={STAFF} />,
                children: [
                  { path: 'admin/courses', element: <CourseListPage /> },
                  ...['', '/content', '/students', '/unlock'].map((tab) => ({
                    path: `admin/courses/:id${tab}`,
                    element: <CourseEditorPage />,
                  })),
                  {
                    path: 'admin/courses/:id/students/:studentId',
                    element: <StudentProgressPage />,
                  },
                  { path: 'admin/courses/:id/preview', element: <CoursePreviewRedirect /> },
                  { path: 'admin/lectures', element: <LectureListPage /> },
                  { path: 'admin/lectures/:lectureId', element: <LecturePage /> },
                  {
                    // Classes, learners and enrollments share the hub's header and tabs.
                    element: <LearnersHub />,
                    children: [
                      { path: 'admin/classes', element: <ClassListTab /> },
                      { path: 'admin/students', element: <StudentsTab /> },
                      { path: 'admin/enrollments', element: <EnrollmentsTab /> },
                    ],
                  },
                  { path: 'admin/students/:studentId', element: <StudentDetailPage /> },
                  { path: 'admin/classes/:id', element: <ClassDetailPage /> },
                  {
                    // Tests, questions, exam schedules and requests share the hub's header and tabs.
                    element: <AssessmentHub />,
                    children: [
                      { path: 'admin/tests', element: <TestsList /> },
                      { path: 'admin/questions', element: <QuestionListPage /> },
                      { path: 'admin/exam-schedules', element: <ScheduleListTab /> },
                      ...[
                        'admin/requests',
                        'admin/quiz-requests',
                        'admin/attempt-requests',
                        'admin/answer-reviews',
                      ].map((path) => ({ path, element: <RequestsPage /> })),
                    ],
                  },
                  ...bankRoutes,
                  { path: 'admin/tests/new', element: <CreateTestPage /> },
                  { path: 'admin/tests/:id', element: <TestEditorPage /> },
                  ...['admin/exam-schedules/new', 'admin/exam-schedules/:id'].map((path) => ({
                    path,
                    element: <ScheduleEditorPage />,
                  })),
                  { path: 'admin/exam-schedules/:id/results', element: <ScheduleResultsPage /> },
                  {
                    path: 'admin/exam-schedules/:id/attempts/:attemptId',
                    element: <AttemptReviewPage />,
                  },
                  { path: 'admin/reports', element: <ReportsPage /> },
                ],
              },
            ],
          },
          {
            element: <RequireRole roles={STAFF} />,
            children: [
              { path: 'admin/analytics', element: <AnalyticsPage /> },
              { path: 'admin/media', element: <MediaLibraryPage /> },
              ...['admin/settings', 'admin/settings/approval'].map((path) => ({
                path,
                element: <SettingsPage />,
              })),
              { path: 'admin/notifications', element: <BroadcastPage /> },
              { path: 'admin/notification-events', element: <AutomaticNotificationsPage /> },
            ],
          },
          {
            element: <RequireRole roles={STUDENT} />,
            children: [
              ...learningRoutes,
              { path: 'progress', element: <ProgressPlaceholder /> },
              { path: 'redeem', element: <RedeemPlaceholder /> },
              { path: 'exams', element: <ExamListPage /> },
              { path: 'exams/attempts/:attemptId/result', element: <ResultScreen /> },
            ],
          },
          { path: 'learn', element: <Navigate to="/courses" replace /> },
          {
            element: <RequireRole roles={EVERY_ROLE} />,
            children: [{ path: 'notifications', element: <NotificationCenterPage /> }],
          },
          { path: '*', element: <Navigate to="/" replace /> },
        ],
      },
    ],
  },
];
