import type { ReactNode } from 'react';
import { Link } from 'react-router';
import { useIsFetching, useQueryClient } from '@tanstack/react-query';
import { ArrowRight, Compass, UserRound } from 'lucide-react';
import { errorMessage } from '../../core/api';
import {
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
  SectionHeader,
} from '../../core/kit';
import { queryKeys } from '../../core/query';
import { useSession, useSpace, resolveSpaceKind } from '../../core/session';
import { Button, UserText, cn } from '../../core/ui';
import { LearnerExamsWidget } from '../../assessment/schedules/LearnerExamsWidget';
import { useCatalog, useGrantedCourses, useProgressSummaries } from '../api';
import { catalogCardItem } from '../model/catalog';
import { dedupeGrants, pickFeatured, type GrantedCourse } from '../model/grants';
import type { CatalogCourse, CourseProgressSummary } from '../model/types';
import { CourseCard } from './CourseCard';
import { ContinueCard } from './ContinueCard';
import { CourseRow } from './CourseRow';

export interface LearnerHomeSlots {
  /** The learner's exams widget (upcoming and open exams). */
  examsWidget?: ReactNode;
  /** The latest-notifications widget. */
  notificationsWidget?: ReactNode;
  /** Refetches what the widgets show; the header's reload runs it with the course queries. */
  onReloadWidgets?: () => unknown;
  /** True while a widget refetches, so the reload button keeps spinning. */
  widgetsFetching?: boolean;
}

/**
 * The home of a learner in their personal space. Without an organization there is nothing to
 * study yet, and no course call is made.
 */
export function LearnerHome(slots: LearnerHomeSlots) {
  const { session, profile } = useSession();
  const space = useSpace();
  if (!session) return null;
  const kind = resolveSpaceKind(session.user, space);
  if (kind === 'personal' && !session.user.org) {
    return (
      <PageContainer width="narrow">
        <EmptyPanel
          icon={UserRound}
          title="Không gian cá nhân chưa có tổ chức học"
          description="Bạn chưa đăng ký vào một tổ chức nào để học. Nếu bạn giảng dạy hoặc quản lý một tổ chức, dùng bộ chọn không gian ở góc trên để vào tổ chức đó."
          className="py-16"
        />
      </PageContainer>
    );
  }
  return <LearnerHomeContent fullName={profile?.fullName ?? null} {...slots} />;
}

function LearnerHomeContent({
  fullName,
  examsWidget = <LearnerExamsWidget />,
  notificationsWidget,
  onReloadWidgets,
  widgetsFetching = false,
}: LearnerHomeSlots & { fullName: string | null }) {
  const queryClient = useQueryClient();
  const examsFetching = useIsFetching({ queryKey: queryKeys.exams.all }) > 0;
  const grants = useGrantedCourses();
  const progress = useProgressSummaries();
  const now = new Date();
  const hasWidgets = Boolean(examsWidget || notificationsWidget);

  const reload = () =>
    Promise.all([
      queryClient.refetchQueries({ queryKey: queryKeys.learning.grantedCourses }),
      queryClient.refetchQueries({ queryKey: queryKeys.learning.progress }),
      queryClient.refetchQueries({ queryKey: queryKeys.exams.all }),
      onReloadWidgets?.(),
    ]);

  return (
    <PageContainer>
      <PageHeader
        title={
          <>
            Chào <UserText>{fullName?.trim() || '…'}</UserText> 👋
          </>
        }
        description="Học tiếp bài đang dở, xem lịch thi và thông báo mới."
        actions={
          <ReloadButton
            onReload={reload}
            loading={grants.isFetching || progress.isFetching || examsFetching || widgetsFetching}
          />
        }
      />
      <div className={cn('grid gap-6', hasWidgets && 'lg:grid-cols-[minmax(0,1fr)_20rem]')}>
        <div className="flex min-w-0 flex-col gap-6">
          {grants.isPending ? (
            <LoadingPanel rows={3} />
          ) : grants.isError ? (
            <ErrorPanel
              message={errorMessage(grants.error, 'Không tải được khoá học của bạn.')}
              onRetry={() => void grants.refetch()}
            />
          ) : (
            <MyCourses grants={grants.data} progress={progress.data} now={now} />
          )}
        </div>
        {hasWidgets && (
          <aside className="flex flex-col gap-6" aria-label="Bài thi và thông báo">
            {examsWidget}
            {notificationsWidget}
          </aside>
        )}
      </div>
    </PageContainer>
  );
}

function MyCourses({
  grants,
  progress,
  now,
}: {
  grants: GrantedCourse[];
  progress: CourseProgressSummary[] | undefined;
  now: Date;
}) {
  const list = dedupeGrants(grants, now);
  // Also tells which courses still have a catalog page to point a closed grant at.
  const catalog = useCatalog();
  const summaryOf = (courseId: string) => progress?.find((p) => p.courseId === courseId);
  if (list.length === 0) return <EmptyHome catalog={catalog.data} />;

  const featured = pickFeatured(list, summaryOf, now);
  const others = list.filter((g) => g !== featured).slice(0, 4);
  const catalogIds = new Set((catalog.data ?? []).map((c) => c.id));
  return (
    <>
      {featured && (
        <ContinueCard grant={featured} summary={summaryOf(featured.courseId)} now={now} />
      )}
      {others.length > 0 && (
        <section className="flex flex-col gap-3">
          <SectionHeader
            title={featured ? 'Khoá học khác của bạn' : 'Khoá học của tôi'}
            actions={<SeeAll />}
          />
          <div className="flex flex-col gap-2">
            {others.map((grant) => (
              <CourseRow
                key={grant.id}
                grant={grant}
                progress={summaryOf(grant.courseId)}
                hasCatalogEntry={catalogIds.has(grant.courseId)}
                now={now}
              />
            ))}
          </div>
        </section>
      )}
    </>
  );
}

function SeeAll() {
  return (
    <Button asChild variant="ghost" size="sm">
      <Link to="/courses">
        Xem tất cả
        <ArrowRight aria-hidden="true" />
      </Link>
    </Button>
  );
}

function EmptyHome({ catalog }: { catalog: CatalogCourse[] | undefined }) {
  const open = (catalog ?? []).slice(0, 3);
  return (
    <>
      <EmptyPanel
        icon={Compass}
        title="Chưa có khoá học nào"
        description="Xem các khoá học đang mở và đăng ký để bắt đầu học. Khoá học được cấp cho bạn cũng sẽ hiện ở đây."
        action={
          <Button asChild>
            <Link to="/courses">Khám phá khoá học</Link>
          </Button>
        }
        className="py-14"
      />
      {open.length > 0 && (
        <section className="flex flex-col gap-3">
          <SectionHeader title="Khoá học đang mở" actions={<SeeAll />} />
          <div className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
            {open.map((course) => (
              <CourseCard key={course.id} item={catalogCardItem(course)} />
            ))}
          </div>
        </section>
      )}
    </>
  );
}
