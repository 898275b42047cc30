import { useState, type ComponentType } from 'react';
import { useQuery } from '@tanstack/react-query';
import {
  BookOpen,
  ClipboardCheck,
  FileQuestion,
  FileText,
  GraduationCap,
  Layers,
  ListChecks,
  Presentation,
  Users,
  Video,
} from 'lucide-react';
import { call } from '../../core/api';
import {
  analyticsExams,
  analyticsQuizzes,
  analyticsSeries,
  analyticsSummary,
  SUMMARY_COUNTERS,
  type QuizGrouping,
  type SeriesMetric,
  type SummaryCounter,
} from '../../core/contract/analytics';
import {
  DataTable,
  EmptyPanel,
  ErrorPanel,
  KitTabs,
  PageContainer,
  PageHeader,
  Pagination,
  Panel,
  ReloadButton,
  SectionHeader,
  type DataTableColumn,
} from '../../core/kit';
import { useSpace } from '../../core/session';
import {
  Card,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Skeleton,
  TabsContent,
} from '../../core/ui';
import { analyticsKeys } from './api';
import { BarChart } from './BarChart';
import { RangeSelector, useRangeChoice } from './RangeSelector';
import {
  METRIC_LABELS,
  SUMMARY_LABELS,
  formatCount,
  offeredMetrics,
  rateText,
  type ResolvedRange,
} from './rules';

const PAGE_SIZE = 20;

const COUNTER_ICONS: Record<SummaryCounter, ComponentType<{ className?: string }>> = {
  courses: BookOpen,
  chapters: Layers,
  lectures: Presentation,
  videos: Video,
  pdfFiles: FileText,
  questions: FileQuestion,
  inCourseExams: ListChecks,
  centralizedExams: ClipboardCheck,
  teachers: GraduationCap,
  students: Users,
};

function TwoRowSkeleton() {
  return (
    <div role="status" aria-label="Đang tải" className="grid gap-3">
      <Skeleton className="h-16 w-full" />
      <Skeleton className="h-16 w-full" />
    </div>
  );
}

function SummarySection() {
  const summary = useQuery({
    queryKey: analyticsKeys.summary,
    queryFn: ({ signal }) => call(analyticsSummary, { signal }),
  });
  return (
    <section className="flex flex-col gap-3" aria-labelledby="summary-title">
      <SectionHeader
        title={<span id="summary-title">Tổng quan</span>}
        actions={<ReloadButton onReload={() => summary.refetch()} loading={summary.isFetching} />}
      />
      {summary.isPending ? (
        <TwoRowSkeleton />
      ) : summary.isError ? (
        <ErrorPanel title="Không tải được số liệu tổng quan." onRetry={() => summary.refetch()} />
      ) : (
        <ul className="grid grid-cols-2 gap-3 sm:grid-cols-3 lg:grid-cols-5">
          {SUMMARY_COUNTERS.map((name) => {
            const Icon = COUNTER_ICONS[name];
            return (
              <li key={name}>
                <Card className="flex flex-row items-center gap-3 p-4" data-counter={name}>
                  <div className="flex size-9 shrink-0 items-center justify-center rounded-md bg-muted text-muted-foreground">
                    <Icon className="size-4" />
                  </div>
                  <div className="min-w-0">
                    <p className="text-xs text-muted-foreground">{SUMMARY_LABELS[name]}</p>
                    <p className="text-xl font-semibold tabular-nums">
                      {formatCount(summary.data[name])}
                    </p>
                  </div>
                </Card>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

function SeriesCard({ range, platform }: { range: ResolvedRange; platform: boolean }) {
  const offered = offeredMetrics(platform);
  const [chosen, setChosen] = useState<SeriesMetric>(offered[0]!);
  const metric = offered.includes(chosen) ? chosen : offered[0]!;
  const series = useQuery({
    queryKey: analyticsKeys.series(metric, range.from, range.to),
    queryFn: ({ signal }) =>
      call(analyticsSeries, {
        query: { metric, from: range.from, to: range.to, granularity: range.granularity },
        signal,
      }),
  });
  return (
    <section aria-label="Lượt xem theo thời gian">
      <Panel
        title="Lượt xem theo thời gian"
        description={
          series.data ? `${formatCount(series.data.total)} lượt trong khoảng đã chọn.` : undefined
        }
        action={
          <div className="flex items-center gap-2">
            <Select value={metric} onValueChange={(value) => setChosen(value as SeriesMetric)}>
              <SelectTrigger aria-label="Chỉ số" className="w-52">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {offered.map((name) => (
                  <SelectItem key={name} value={name}>
                    {METRIC_LABELS[name]}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
            <ReloadButton onReload={() => series.refetch()} loading={series.isFetching} />
          </div>
        }
      >
        {series.isPending ? (
          <TwoRowSkeleton />
        ) : series.isError ? (
          <ErrorPanel
            title="Không tải được dữ liệu theo thời gian."
            onRetry={() => series.refetch()}
          />
        ) : (
          <BarChart items={series.data.items} granularity={series.data.granularity} />
        )}
      </Panel>
    </section>
  );
}

/** Client paging that returns to the first page whenever `resetKey` changes. */
function usePage(resetKey: string): [number, (page: number) => void] {
  const [state, setState] = useState({ key: resetKey, page: 1 });
  const page = state.key === resetKey ? state.page : 1;
  return [page, (next) => setState({ key: resetKey, page: next })];
}

interface AttemptRow {
  key: string;
  title: string;
  attempts: number;
  completions: number;
}

function attemptColumns(firstHeader: string): DataTableColumn<AttemptRow>[] {
  const number = 'text-right tabular-nums';
  return [
    {
      id: 'title',
      header: firstHeader,
      cell: (row) => <span className="user-text">{row.title}</span>,
    },
    {
      id: 'attempts',
      header: 'Lượt làm',
      cell: (row) => formatCount(row.attempts),
      className: number,
      headerClassName: 'text-right',
    },
    {
      id: 'completions',
      header: 'Hoàn thành',
      cell: (row) => formatCount(row.completions),
      className: number,
      headerClassName: 'text-right',
    },
    {
      id: 'rate',
      header: 'Tỉ lệ đạt',
      cell: (row) => rateText(row.attempts, row.completions),
      className: number,
      headerClassName: 'text-right',
    },
  ];
}

function AttemptTable({
  rows,
  firstHeader,
  itemWord,
  resetKey,
  loading,
  error,
  onRetry,
  empty,
}: {
  rows: AttemptRow[] | undefined;
  firstHeader: string;
  itemWord: string;
  resetKey: string;
  loading: boolean;
  error: string | null;
  onRetry: () => void;
  empty: { title: string; description: string };
}) {
  const [page, setPage] = usePage(resetKey);
  const shown = rows?.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);
  if (error) return <ErrorPanel title={error} onRetry={onRetry} />;
  return (
    <div className="flex flex-col gap-3">
      <DataTable
        columns={attemptColumns(firstHeader)}
        rows={shown}
        rowKey={(row) => row.key}
        loading={loading}
        skeletonRows={2}
        empty={<EmptyPanel bare title={empty.title} description={empty.description} />}
      />
      <Pagination
        page={page}
        total={rows?.length ?? 0}
        pageSize={PAGE_SIZE}
        itemWord={itemWord}
        onPageChange={setPage}
      />
    </div>
  );
}

const attemptsDescription = (data?: { totalAttempts: number; totalCompletions: number }) =>
  data
    ? `${formatCount(data.totalAttempts)} lượt làm · ${formatCount(data.totalCompletions)} hoàn thành.`
    : undefined;

const GROUPINGS: { value: QuizGrouping; label: string }[] = [
  { value: 'course', label: 'Theo khóa học' },
  { value: 'chapter', label: 'Theo chương' },
  { value: 'lecture', label: 'Theo bài giảng' },
];
const GROUP_HEADERS: Record<QuizGrouping, string> = {
  course: 'Khoá học',
  chapter: 'Chương',
  lecture: 'Bài giảng',
};

function QuizCard({ range }: { range: ResolvedRange }) {
  const [groupBy, setGroupBy] = useState<QuizGrouping>('lecture');
  const quizzes = useQuery({
    queryKey: analyticsKeys.quizzes(groupBy, range.from, range.to),
    queryFn: ({ signal }) =>
      call(analyticsQuizzes, { query: { groupBy, from: range.from, to: range.to }, signal }),
  });
  return (
    <section aria-label="Quiz trong bài học">
      <Panel
        title="Quiz trong bài học"
        description={attemptsDescription(quizzes.data)}
        action={<ReloadButton onReload={() => quizzes.refetch()} loading={quizzes.isFetching} />}
        contentClassName="flex flex-col gap-3"
      >
        <KitTabs
          tabs={GROUPINGS}
          value={groupBy}
          onValueChange={(value) => setGroupBy(value as QuizGrouping)}
        >
          <TabsContent value={groupBy}>
            <AttemptTable
              rows={quizzes.data?.items.map((item) => ({ key: item.id, ...item }))}
              firstHeader={GROUP_HEADERS[groupBy]}
              itemWord="bài"
              resetKey={`${range.from}|${range.to}|${groupBy}`}
              loading={quizzes.isPending}
              error={quizzes.isError ? 'Không tải được lượt làm quiz.' : null}
              onRetry={() => void quizzes.refetch()}
              empty={{
                title: 'Chưa có lượt làm quiz',
                description:
                  'Khi học viên làm quiz trong khóa học, chương hoặc bài giảng, số liệu sẽ hiển thị tại đây.',
              }}
            />
          </TabsContent>
        </KitTabs>
      </Panel>
    </section>
  );
}

function ExamCard({ range }: { range: ResolvedRange }) {
  const exams = useQuery({
    queryKey: analyticsKeys.exams(range.from, range.to),
    queryFn: ({ signal }) =>
      call(analyticsExams, { query: { from: range.from, to: range.to }, signal }),
  });
  return (
    <section aria-label="Bài thi tập trung">
      <Panel
        title="Bài thi tập trung"
        description={attemptsDescription(exams.data)}
        action={<ReloadButton onReload={() => exams.refetch()} loading={exams.isFetching} />}
      >
        <AttemptTable
          rows={exams.data?.items.map((item) => ({
            key: item.scheduleId,
            title: item.testName,
            attempts: item.attempts,
            completions: item.completions,
          }))}
          firstHeader="Đề thi"
          itemWord="đề"
          resetKey={`${range.from}|${range.to}`}
          loading={exams.isPending}
          error={exams.isError ? 'Không tải được lượt thi tập trung.' : null}
          onRetry={() => void exams.refetch()}
          empty={{
            title: 'Chưa có lượt thi tập trung',
            description: 'Khi học viên làm bài thi tập trung, số liệu sẽ hiển thị tại đây.',
          }}
        />
      </Panel>
    </section>
  );
}

export function AnalyticsPage() {
  const platform = useSpace()?.mode === 'platform';
  const control = useRangeChoice();
  return (
    <PageContainer>
      <PageHeader
        title="Thống kê"
        description={
          platform
            ? 'Số liệu tổng hợp trên toàn nền tảng.'
            : 'Số liệu nội dung, học viên và lượt làm bài của tổ chức bạn đang làm việc.'
        }
      />
      <RangeSelector control={control} />
      <SummarySection />
      <SeriesCard range={control.range} platform={platform} />
      {!platform && (
        <>
          <QuizCard range={control.range} />
          <ExamCard range={control.range} />
        </>
      )}
    </PageContainer>
  );
}
