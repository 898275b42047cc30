import { Suspense, useEffect, type ReactNode } from 'react';
import { matchRoutes, Navigate, Outlet, useMatches, type RouteObject } from 'react-router';
import {
  FullWindowSpinner,
  GuestOnly,
  RequireAuth,
  RequireOrgContext,
  RequirePlatformAdmin,
  RequireRole,
} from '../core/frame/guards';
import { loadStaffLayout } from '../core/frame/staffLayoutChunk';
import { lazyChunk, lazyScreen, setPathPreloader, type LazyScreen } from '../core/lazyScreen';
import { useStoredSession } from '../core/session/hooks';
import { sessionStore } from '../core/session/SessionStore';
import { resolveSpaceKind } from '../core/session/spaces';
import type { Role } from '../core/session/types';
import { bankRoutes } from '../assessment/bank/routes';
import { learningRoutes } from '../learning/routes';
import { AppCrashScreen } from './AppCrashScreen';
import { HomePage } from './HomePage';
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
  ExamListPage,
  LearnerHomePage,
  LearnersHub,
  NotificationCenterPage,
  OrganizationListPage,
  OrganizationPage,
  OrgPage,
  ProgressPlaceholder,
  RedeemPlaceholder,
  ResultScreen,
  ScheduleEditorPage,
  ScheduleListTab,
  ScheduleResultsPage,
  SettingsPage,
  SignedInLayout,
  StaffHome,
  StudentDetailPage,
  StudentsTab,
  TakeScreen,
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

/** What a route carries for prefetching: how to fetch the chunk its screen lives in. */
interface RouteHandle {
  preload?: () => Promise<unknown>;
}

function preloadOf(handle: unknown): RouteHandle['preload'] {
  return (handle as RouteHandle | undefined)?.preload;
}

/** A route element for a lazily loaded screen, with the handle that fetches it ahead. */
function screen(Screen: LazyScreen<object>): Pick<RouteObject, 'element' | 'handle'> {
  return { element: <Screen />, handle: { preload: Screen.preload } satisfies RouteHandle };
}

// The bank's pages come with their own lazy elements; this fetches the one chunk they share.
const bankChunk = lazyChunk(() => import('../assessment/bank/screensChunk'));
const AssessmentHub = lazyScreen(bankChunk, (m) => m.AssessmentHub);
const QuestionListPage = lazyScreen(bankChunk, (m) => m.QuestionListPage);

function inPersonalSpace(): boolean {
  const session = sessionStore.get();
  return !session || resolveSpaceKind(session.user, sessionStore.getSpace()) === 'personal';
}

/** The frame, with the staff layout for staff. */
function preloadFrame(): Promise<unknown> {
  return Promise.all([SignedInLayout.preload(), inPersonalSpace() ? null : loadStaffLayout()]);
}

/** The home differs by space: the learner home in the personal space, else the staff home. */
function preloadHome(): Promise<unknown> {
  return inPersonalSpace() ? LearnerHomePage.preload() : StaffHome.preload();
}

const STAFF: readonly Role[] = ['admin', 'teacher'];
const STUDENT: readonly Role[] = ['student'];
const EVERY_ROLE: readonly Role[] = ['admin', 'teacher', 'student'];

function OutsideLayout({ children }: { children?: ReactNode }) {
  return <Suspense fallback={<FullWindowSpinner />}>{children ?? <Outlet />}</Suspense>;
}

/**
 * Starts fetching the chunks of every matched route at once, while the session loads and
 * before the layout has arrived, so a signed-in start does not wait for frame and screen one
 * after the other. Only with a stored session: a signed-out start goes to the sign-in screen.
 */
function PreloadMatched() {
  const signedIn = useStoredSession() !== null;
  const matches = useMatches();
  useEffect(() => {
    if (!signedIn) return;
    for (const match of matches) void preloadOf(match.handle)?.().catch(() => undefined);
  }, [signedIn, matches]);
  return null;
}

function SignedInFrame() {
  return (
    <>
      <PreloadMatched />
      <RequireAuth>
        <Suspense fallback={<FullWindowSpinner />}>
          <SignedInLayout />
        </Suspense>
      </RequireAuth>
    </>
  );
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
          { path: 'login', ...screen(LoginScreen) },
          { path: 'verify-login', ...screen(VerifyLoginScreen) },
          { path: 'register', ...screen(RegisterScreen) },
          { path: 'verify-email', ...screen(VerifyEmailScreen) },
          { path: 'forgot-password', ...screen(ForgotPasswordScreen) },
        ],
      },
      {
        path: 'pending-approval',
        element: (
          <OutsideLayout>
            <PendingApprovalScreen />
          </OutsideLayout>
        ),
        handle: { preload: PendingApprovalScreen.preload } satisfies RouteHandle,
      },
      {
        // The exam fills the window: nothing around it may draw attention away.
        path: 'exams/:scheduleId/take',
        element: (
          <RequireAuth>
            <RequireRole roles={STUDENT}>
              <OutsideLayout>
                <TakeScreen />
              </OutsideLayout>
            </RequireRole>
          </RequireAuth>
        ),
        handle: { preload: TakeScreen.preload } satisfies RouteHandle,
      },
      {
        path: '/',
        element: <SignedInFrame />,
        handle: { preload: preloadFrame } satisfies RouteHandle,
        children: [
          { index: true, element: <HomePage />, handle: { preload: preloadHome } },
          { path: 'account', ...screen(AccountScreen) },
          { path: 'design-system', ...screen(DesignSystemPage) },
          {
            element: <RequirePlatformAdmin />,
            children: [
              { path: 'admin/users', ...screen(UserListPage) },
              { path: 'admin/users/:id', ...screen(UserPage) },
              { path: 'admin/organizations', ...screen(OrganizationListPage) },
              { path: 'admin/organizations/:id', ...screen(OrganizationPage) },
              { path: 'admin/new', ...screen(CreateAccountPage) },
            ],
          },
          {
            element: <RequireOrgContext />,
            children: [
              { path: 'org', ...screen(OrgPage) },
              {
                element: <RequireRole roles={STAFF} />,
                children: [
                  { path: 'admin/courses', ...screen(CourseListPage) },
                  ...['', '/content', '/students', '/unlock'].map((tab) => ({
                    path: `admin/courses/:id${tab}`,
                    ...screen(CourseEditorPage),
                  })),
                  {
                    path: 'admin/courses/:id/students/:studentId',
                    ...screen(StudentProgressPage),
                  },
                  { path: 'admin/courses/:id/preview', ...screen(CoursePreviewRedirect) },
                  { path: 'admin/lectures', ...screen(LectureListPage) },
                  { path: 'admin/lectures/:lectureId', ...screen(LecturePage) },
                  {
                    // Classes, learners and enrollments share the hub's header and tabs.
                    ...screen(LearnersHub),
                    children: [
                      { path: 'admin/classes', ...screen(ClassListTab) },
                      { path: 'admin/students', ...screen(StudentsTab) },
                      { path: 'admin/enrollments', ...screen(EnrollmentsTab) },
                    ],
                  },
                  { path: 'admin/students/:studentId', ...screen(StudentDetailPage) },
                  { path: 'admin/classes/:id', ...screen(ClassDetailPage) },
                  {
                    // Tests, questions, exam schedules and requests share the hub's header and tabs.
                    ...screen(AssessmentHub),
                    children: [
                      { path: 'admin/tests', ...screen(TestsList) },
                      { path: 'admin/questions', ...screen(QuestionListPage) },
                      { path: 'admin/exam-schedules', ...screen(ScheduleListTab) },
                      ...[
                        'admin/requests',
                        'admin/quiz-requests',
                        'admin/attempt-requests',
                        'admin/answer-reviews',
                      ].map((path) => ({ path, ...screen(RequestsPage) })),
                    ],
                  },
                  ...bankRoutes.map((route) => ({
                    ...route,
                    handle: { preload: bankChunk } satisfies RouteHandle,
                  })),
                  { path: 'admin/tests/new', ...screen(CreateTestPage) },
                  { path: 'admin/tests/:id', ...screen(TestEditorPage) },
                  ...['admin/exam-schedules/new', 'admin/exam-schedules/:id'].map((path) => ({
                    path,
                    ...screen(ScheduleEditorPage),
                  })),
                  { path: 'admin/exam-schedules/:id/results', ...screen(ScheduleResultsPage) },
                  {
                    path: 'admin/exam-schedules/:id/attempts/:attemptId',
                    ...screen(AttemptReviewPage),
                  },
                  { path: 'admin/reports', ...screen(ReportsPage) },
                ],
              },
            ],
          },
          {
            element: <RequireRole roles={STAFF} />,
            children: [
              { path: 'admin/analytics', ...screen(AnalyticsPage) },
              { path: 'admin/media', ...screen(MediaLibraryPage) },
              ...['admin/settings', 'admin/settings/approval'].map((path) => ({
                path,
                ...screen(SettingsPage),
              })),
              { path: 'admin/notifications', ...screen(BroadcastPage) },
              { path: 'admin/notification-events', ...screen(AutomaticNotificationsPage) },
            ],
          },
          {
            element: <RequireRole roles={STUDENT} />,
            children: [
              ...learningRoutes,
              { path: 'progress', ...screen(ProgressPlaceholder) },
              { path: 'redeem', ...screen(RedeemPlaceholder) },
              { path: 'exams', ...screen(ExamListPage) },
              { path: 'exams/attempts/:attemptId/result', ...screen(ResultScreen) },
            ],
          },
          { path: 'learn', element: <Navigate to="/courses" replace /> },
          {
            element: <RequireRole roles={EVERY_ROLE} />,
            children: [{ path: 'notifications', ...screen(NotificationCenterPage) }],
          },
          { path: '*', element: <Navigate to="/" replace /> },
        ],
      },
    ],
  },
];

// Links in the frame fetch their screen's chunks when pointed at or focused, and the frame
// fetches its navigation's screens once the page is idle; both go through the route table.
setPathPreloader((path) =>
  Promise.all((matchRoutes(appRoutes, path) ?? []).map((m) => preloadOf(m.route.handle)?.())),
);
