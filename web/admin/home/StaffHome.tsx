import { Suspense, lazy, useState } from 'react';
import { Link } from 'react-router';
import { useQueries, useQuery, useQueryClient } from '@tanstack/react-query';
import { ArrowDown, ArrowUp, BookPlus, ChevronRight, UserPlus } from 'lucide-react';
import { toast } from '../../core/ui/Toaster';
import { call, errorMessage } from '../../core/api';
import { analyticsSeries, runReport } from '../../core/contract/analytics';
import { listCourses } from '../../core/contract/courses';
import { dashboardSummary, type DashboardSummary } from '../../core/contract/dashboard';
import {
  answerReviewRequests,
  examAttemptRequests,
  quizAttemptRequests,
} from '../../core/contract/requests';
import { listStaffSchedules } from '../../core/contract/scheduleAdmin';
import { navigationFor } from '../../core/frame/navigation';
import { ErrorPanel, PageContainer, PageHeader, ReloadButton, Thumbnail } from '../../core/kit';
import {
  createLinkedStudent,
  resolveSpaceKind,
  useSession,
  useSpace,
  type SpaceKind,
} from '../../core/session';
import {
  Badge,
  Button,
  Card,
  CardContent,
  CardDescription,
  CardHeader,
  CardTitle,
  Skeleton,
  UserText,
  cn,
} from '../../core/ui';
import { notificationKeys } from '../../notifications/keys';
import { LatestNotifications } from '../../notifications/widget/LatestNotifications';
import {
  formatTrend,
  mergeCourseReports,
  mergeSeries,
  passRateText,
  thirtyDayWindow,
  trendPercent,
  upcoming,
  type SeriesPoint,
} from './rules';
import { Sparkline } from './Sparkline';
import { format } from 'date-fns';

const homeKeys = {
  summary: ['dashboard', 'summary'] as const,
  stats: (from: string, to: string) => ['dashboard', 'stats', from, to] as const,
  queues: ['dashboard', 'queues'] as const,
  schedules: ['dashboard', 'schedules'] as const,
  courses: (from: string, to: string) => ['dashboard', 'courses', from, to] as const,
};

const numberFormat = new Intl.NumberFormat('vi-VN');
const currency = new Intl.NumberFormat('vi-VN', {
  style: 'currency',
  currency: 'VND',
  maximumFractionDigits: 0,
});

const DESCRIPTIONS = {
  platform: 'Quản lý người dùng và tổ chức trên toàn nền tảng.',
  teacher: 'Chuẩn bị bài giảng, media và đề thi cho lớp của bạn.',
  owner: 'Quản lý nội dung, học viên và cài đặt của tổ chức bạn sở hữu.',
};

type HomeKind = 'platform' | 'owner' | 'teacher';

function homeKindOf(kind: SpaceKind, role: string | undefined): HomeKind {
  if (kind === 'platform') return 'platform';
  return role === 'admin' ? 'owner' : 'teacher';
}

export function StaffHome() {
  const { session, profile } = useSession();
  const space = useSpace();
  const queryClient = useQueryClient();
  // The statistics window is taken once, so refetches ask for the same 30 days.
  const [window] = useState(() => thirtyDayWindow(new Date()));
  if (!session) return null;
  const spaceKind = resolveSpaceKind(session.user, space);
  const kind = homeKindOf(spaceKind, session.user.org?.role ?? session.user.role);
  const name = profile?.fullName?.trim();

  return (
    <PageContainer>
      <PageHeader
        title={
          <span className="flex flex-wrap items-center gap-2">
            Xin chào, {name || '…'}
            <Badge variant="secondary">{kind === 'teacher' ? 'Giảng viên' : 'Quản trị viên'}</Badge>
          </span>
        }
        description={DESCRIPTIONS[kind]}
        actions={
          kind === 'owner' ? (
            <ReloadButton
              onReload={() =>
                Promise.all([
                  queryClient.refetchQueries({ queryKey: homeKeys.summary }),
                  queryClient.refetchQueries({ queryKey: notificationKeys.home }),
                ])
              }
            />
          ) : undefined
        }
      />
      {kind === 'owner' ? (
        <OwnerWidgets window={window} />
      ) : (
        <>
          <Shortcuts />
          {kind === 'teacher' && <LinkedStudentCard />}
        </>
      )}
    </PageContainer>
  );
}

function Shortcuts() {
  const { session } = useSession();
  const space = useSpace();
  const entries = navigationFor(session?.user ?? null, space).filter((e) => e.to !== '/');
  return (
    <ul className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
      {entries.map(({ title, to, icon: Icon }) => (
        <li key={to}>
          <Card className="h-full">
            <CardHeader className="flex flex-row items-center gap-3">
              <span className="flex size-10 shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary">
                <Icon className="size-5" aria-hidden="true" />
              </span>
              <div className="flex min-w-0 flex-1 flex-col gap-1">
                <CardTitle>
                  <Link to={to} className="underline-offset-4 hover:underline">
                    {title}
                  </Link>
                </CardTitle>
                <CardDescription>Mở {title.toLowerCase()}</CardDescription>
              </div>
              <ChevronRight className="size-4 text-muted-foreground" aria-hidden="true" />
            </CardHeader>
          </Card>
        </li>
      ))}
    </ul>
  );
}

function WidgetCard({
  title,
  link,
  children,
  className,
}: {
  title: string;
  link?: { to: string; label: string };
  children: React.ReactNode;
  className?: string;
}) {
  return (
    <Card className={cn('gap-3', className)}>
      <CardHeader className="flex flex-row items-baseline justify-between gap-2">
        <CardTitle className="text-base">
          <h2>{title}</h2>
        </CardTitle>
        {link && (
          <Link
            to={link.to}
            className="text-sm font-medium text-primary underline-offset-4 hover:underline"
          >
            {link.label}
          </Link>
        )}
      </CardHeader>
      <CardContent>{children}</CardContent>
    </Card>
  );
}

const COUNTERS: Array<{ key: keyof DashboardSummary; label: string; to: string }> = [
  { key: 'classes', label: 'Lớp học', to: '/admin/classes' },
  { key: 'students', label: 'Học viên', to: '/admin/classes' },
  { key: 'courses', label: 'Khoá học', to: '/admin/courses' },
  { key: 'lectures', label: 'Bài giảng', to: '/admin/courses' },
  { key: 'exams', label: 'Bài kiểm tra', to: '/admin/tests' },
  { key: 'examSchedules', label: 'Lịch thi', to: '/admin/exam-schedules' },
];

function OwnerWidgets({ window }: { window: { from: string; to: string } }) {
  const summary = useQuery({
    queryKey: homeKeys.summary,
    queryFn: ({ signal }) => call(dashboardSummary, { signal }),
  });
  if (summary.isPending) {
    return (
      <div role="status" aria-label="Đang tải" className="flex flex-col gap-3">
        <Skeleton className="h-20 w-full" />
        <Skeleton className="h-20 w-full" />
      </div>
    );
  }
  if (summary.isError) {
    return (
      <ErrorPanel
        title="Không tải được dữ liệu."
        message={errorMessage(summary.error, '')}
        onRetry={() => void summary.refetch()}
      />
    );
  }
  return (
    <div className="flex flex-col gap-6">
      <ul
        aria-label="Số liệu tổ chức"
        className="grid grid-cols-2 gap-3 md:grid-cols-3 xl:grid-cols-6"
      >
        {COUNTERS.map(({ key, label, to }) => (
          <li key={key}>
            <Link
              to={to}
              className="flex flex-col gap-1 rounded-xl border bg-card p-4 transition-colors hover:border-primary/40"
            >
              <span className="text-sm text-muted-foreground">{label}</span>
              <span className="text-2xl font-semibold tabular-nums">
                {numberFormat.format(summary.data[key])}
              </span>
            </Link>
          </li>
        ))}
      </ul>
      <Statistics window={window} />
      <div className="grid gap-4 lg:grid-cols-3">
        <Queues />
        <Card className="gap-3 p-6">
          <LatestNotifications queryKey={notificationKeys.home} limit={6} />
        </Card>
        <Schedules />
      </div>
      <RecentCourses window={window} />
      <LinkedStudentCard />
    </div>
  );
}

const METRICS = ['appOpened', 'videoViews', 'pdfViews'] as const;

function Statistics({ window }: { window: { from: string; to: string } }) {
  const results = useQueries({
    queries: METRICS.map((metric) => ({
      queryKey: [...homeKeys.stats(window.from, window.to), metric],
      queryFn: ({ signal }: { signal: AbortSignal }) =>
        call(analyticsSeries, {
          query: { metric, from: window.from, to: window.to, granularity: 'day' },
          signal,
        }),
    })),
  });
  const failed = results.some((r) => r.isError);
  const pending = results.some((r) => r.isPending);
  const [app, video, pdf] = results.map((r) => r.data);

  return (
    <WidgetCard title="Thống kê 30 ngày" link={{ to: '/admin/analytics', label: 'Xem đầy đủ' }}>
      {failed ? (
        <ErrorPanel
          title="Không tải được thống kê."
          onRetry={() => results.forEach((r) => void r.refetch())}
          className="py-6"
        />
      ) : pending || !app || !video || !pdf ? (
        <div role="status" aria-label="Đang tải" className="flex flex-col gap-2">
          <Skeleton className="h-8 w-full" />
          <Skeleton className="h-8 w-full" />
          <Skeleton className="h-8 w-full" />
        </div>
      ) : (
        <div className="grid gap-3 md:grid-cols-3">
          <StatTile
            label="Lượng truy cập"
            value={numberFormat.format(app.total)}
            points={app.items}
          />
          <StatTile
            label="Lượt xem bài giảng"
            value={numberFormat.format(video.total + pdf.total)}
            points={mergeSeries(video.items, pdf.items)}
          />
          <StatTile label="Doanh thu" value={currency.format(0)} hint="Chưa có module thanh toán" />
        </div>
      )}
    </WidgetCard>
  );
}

function StatTile({
  label,
  value,
  points,
  hint,
}: {
  label: string;
  value: string;
  points?: readonly SeriesPoint[];
  hint?: string;
}) {
  const trend = points ? trendPercent(points) : null;
  return (
    <div className="flex flex-col gap-2 rounded-lg border p-4" data-testid="stat-tile">
      <div className="flex items-baseline justify-between gap-2">
        <span className="text-sm text-muted-foreground">{label}</span>
        {trend !== null && (
          <span
            className={cn(
              'flex items-center gap-0.5 text-xs font-medium',
              trend < 0 ? 'text-destructive' : 'text-success',
            )}
          >
            {trend < 0 ? (
              <ArrowDown className="size-3" aria-label="Giảm" />
            ) : (
              <ArrowUp className="size-3" aria-label="Tăng" />
            )}
            {formatTrend(trend)}
          </span>
        )}
      </div>
      <span className="text-2xl font-semibold tabular-nums">{value}</span>
      {hint && <span className="text-xs text-muted-foreground">{hint}</span>}
      {points && points.length > 0 && (
        <Sparkline counts={points.map((p) => p.count)} className="h-14 w-full text-primary" />
      )}
    </div>
  );
}

function Queues() {
  const results = useQueries({
    queries: [
      {
        queryKey: [...homeKeys.queues, 'quiz'],
        queryFn: ({ signal }: { signal: AbortSignal }) =>
          call(quizAttemptRequests, { query: { limit: 100 }, signal }).then(
            (list) => list.filter((r) => r.status === 'awaiting_owner').length,
          ),
      },
      {
        queryKey: [...homeKeys.queues, 'attempts'],
        queryFn: ({ signal }: { signal: AbortSignal }) =>
          call(examAttemptRequests, { query: { limit: 100, status: 'pending' }, signal }).then(
            (list) => list.length,
          ),
      },
      {
        queryKey: [...homeKeys.queues, 'reviews'],
        queryFn: ({ signal }: { signal: AbortSignal }) =>
          call(answerReviewRequests, { query: { limit: 100, status: 'pending' }, signal }).then(
            (list) => list.length,
          ),
      },
    ],
  });
  const labels = ['Yêu cầu làm lại bài', 'Yêu cầu thêm lượt thi', 'Yêu cầu chấm lại'];
  const failed = results.some((r) => r.isError);
  const pending = results.some((r) => r.isPending);
  const counts = results.map((r) => r.data ?? 0);
  return (
    <WidgetCard title="Cần xử lý" link={{ to: '/admin/requests', label: 'Xem hàng đợi' }}>
      {failed ? (
        <ErrorPanel
          title="Không tải được hàng đợi."
          onRetry={() => results.forEach((r) => void r.refetch())}
          className="py-6"
        />
      ) : pending ? (
        <Skeleton className="h-24 w-full" />
      ) : (
        <div className="flex flex-col gap-2">
          <ul className="flex flex-col gap-2">
            {labels.map((label, i) => (
              <li key={label} className="flex items-center gap-2 text-sm">
                <span
                  aria-hidden="true"
                  className={cn(
                    'size-2 rounded-full',
                    counts[i]! > 0 ? 'bg-warning' : 'bg-muted-foreground/30',
                  )}
                />
                <span className="flex-1">{label}</span>
                <span className="font-semibold tabular-nums">{counts[i]}</span>
              </li>
            ))}
          </ul>
          {counts.every((c) => c === 0) && (
            <p className="text-sm text-muted-foreground">Không có yêu cầu nào chờ xử lý</p>
          )}
        </div>
      )}
    </WidgetCard>
  );
}

const SCHEDULE_TYPES: Record<string, string> = {
  centralized: 'Tập trung',
  in_course: 'Trong khoá học',
};

function Schedules() {
  const schedules = useQuery({
    queryKey: homeKeys.schedules,
    queryFn: ({ signal }) => call(listStaffSchedules, { query: { limit: 100 }, signal }),
  });
  const next = schedules.data ? upcoming(schedules.data, new Date()) : [];
  return (
    <WidgetCard
      title="Lịch thi sắp tới"
      link={{ to: '/admin/exam-schedules', label: 'Xem lịch thi' }}
    >
      {schedules.isError ? (
        <ErrorPanel
          title="Không tải được lịch thi."
          onRetry={() => void schedules.refetch()}
          className="py-6"
        />
      ) : schedules.isPending ? (
        <Skeleton className="h-24 w-full" />
      ) : next.length === 0 ? (
        <p className="text-sm text-muted-foreground">Chưa có lịch thi sắp tới</p>
      ) : (
        <ul className="flex flex-col gap-3">
          {next.map((s) => (
            <li key={s.id} className="flex flex-col gap-0.5 text-sm">
              <Link
                to="/admin/exam-schedules"
                className="font-medium underline-offset-4 hover:underline"
              >
                <UserText>{s.testName}</UserText>
              </Link>
              <span className="text-xs text-muted-foreground">
                {format(new Date(s.startAt!), 'dd/MM HH:mm')} · {SCHEDULE_TYPES[s.type] ?? s.type}
              </span>
            </li>
          ))}
        </ul>
      )}
    </WidgetCard>
  );
}

function RecentCourses({ window }: { window: { from: string; to: string } }) {
  const day = (iso: string) => iso.slice(0, 10);
  const filters = { from: day(window.from), to: day(window.to) };
  const courses = useQuery({
    queryKey: [...homeKeys.courses(window.from, window.to), 'list'],
    queryFn: ({ signal }) => call(listCourses, { query: { limit: 4 }, signal }),
  });
  const reports = useQuery({
    queryKey: [...homeKeys.courses(window.from, window.to), 'reports'],
    queryFn: async ({ signal }) => {
      const [views, attempts] = await Promise.all([
        call(runReport, {
          body: { dimensions: ['course'], metrics: ['views'], filters },
          signal,
        }),
        call(runReport, {
          body: { dimensions: ['course'], metrics: ['attempts', 'passRate'], filters },
          signal,
        }),
      ]);
      return mergeCourseReports(views.rows, attempts.rows);
    },
  });
  const rows = [...(courses.data ?? [])]
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .slice(0, 4);
  return (
    <WidgetCard title="Khoá học gần đây" link={{ to: '/admin/courses', label: 'Xem tất cả' }}>
      {courses.isError ? (
        <ErrorPanel
          title="Không tải được khoá học."
          onRetry={() => void courses.refetch()}
          className="py-6"
        />
      ) : courses.isPending ? (
        <Skeleton className="h-24 w-full" />
      ) : rows.length === 0 ? (
        <p className="text-sm text-muted-foreground">Chưa có khoá học nào</p>
      ) : (
        <ul className="flex flex-col divide-y">
          {rows.map((course) => {
            const stats = reports.data?.get(course.id);
            const students = course.studentCount ?? 0;
            return (
              <li key={course.id} className="flex items-center gap-3 py-2.5">
                <Thumbnail src={course.thumbnailUrl} alt="" className="h-10 w-16 shrink-0" />
                <div className="flex min-w-0 flex-1 flex-col gap-0.5">
                  <Link
                    to={`/admin/courses/${encodeURIComponent(course.id)}`}
                    className="truncate text-sm font-medium underline-offset-4 hover:underline"
                  >
                    <UserText>{course.name}</UserText>
                  </Link>
                  <span className="text-xs text-muted-foreground">
                    {students} học viên · {stats?.views ?? 0} lượt xem · {stats?.attempts ?? 0} lượt
                    làm bài · {passRateText(stats?.passRate ?? null)}
                  </span>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </WidgetCard>
  );
}

// The grant dialog belongs to the learners area: it loads when the card's button is first used.
const GrantEnrollmentDialog = lazy(() =>
  import('../learners/GrantEnrollmentDialog').then((m) => ({ default: m.GrantEnrollmentDialog })),
);

function LinkedStudentCard() {
  const { profile, refreshProfile } = useSession();
  const [creating, setCreating] = useState(false);
  const [granting, setGranting] = useState(false);
  const linked = profile?.linkedStudent;
  // An older copy of the profile may name the account without its id: nothing to grant to yet.
  const learner = linked?.id
    ? { userId: linked.id, fullName: linked.fullName ?? '', email: linked.email ?? '' }
    : null;
  const register = async () => {
    setCreating(true);
    try {
      await createLinkedStudent();
      await refreshProfile();
      toast.success('Đã đăng ký tài khoản học viên.');
    } catch (error) {
      toast.error(errorMessage(error, 'Không đăng ký được tài khoản học viên.'));
    } finally {
      setCreating(false);
    }
  };
  return (
    <WidgetCard title="Tài khoản học viên của bạn">
      {linked ? (
        <div className="flex flex-col gap-2 text-sm">
          <p className="text-muted-foreground">
            Dùng &quot;Xem như học viên&quot; ở góc trên để vào khoá học, làm bài thi và gửi yêu cầu
            bằng tài khoản này.
          </p>
          <code className="w-fit rounded-md bg-muted px-2 py-1 font-mono text-sm">
            {linked.email ?? '—'}
          </code>
          <p className="text-xs text-muted-foreground">Không dùng để đăng nhập trực tiếp.</p>
          {learner && (
            <Button variant="outline" className="w-fit" onClick={() => setGranting(true)}>
              <BookPlus aria-hidden="true" />
              Cấp quyền khoá học
            </Button>
          )}
          {learner && granting && (
            <Suspense fallback={null}>
              <GrantEnrollmentDialog open={granting} onOpenChange={setGranting} learner={learner} />
            </Suspense>
          )}
        </div>
      ) : (
        <div className="flex flex-col items-start gap-3 text-sm">
          <p className="text-muted-foreground">
            Đăng ký một tài khoản học viên liên kết để trải nghiệm nền tảng như học viên thật.
          </p>
          <Button loading={creating} disabled={creating} onClick={() => void register()}>
            {!creating && <UserPlus aria-hidden="true" />}
            Đăng ký tài khoản học viên
          </Button>
        </div>
      )}
    </WidgetCard>
  );
}
