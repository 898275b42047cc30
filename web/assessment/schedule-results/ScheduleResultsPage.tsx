import { useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { useNavigate, useParams } from 'react-router';
import { ClipboardList, Tags } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { StaffAttempt, TagSummaryRow } from '../../core/contract/scheduleResults';
import { formatDateTime, MISSING } from '../../core/dates';
import {
  DataTable,
  EmptyPanel,
  ErrorPanel,
  KitTabs,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Pagination,
  ProgressBar,
  ReloadButton,
  type DataTableColumn,
  FilterSelect,
} from '../../core/kit';
import {
  Card,
  CardContent,
  CardDescription,
  CardHeader,
  CardTitle,
  TabsContent,
  UserText,
} from '../../core/ui';
import {
  ATTEMPT_STATUS_BADGES,
  ToneBadge,
  formatAttemptScore,
  formatScorePercent,
  passBadge,
} from '../model';
import { fetchResults, fetchSchedule, resultKeys } from './api';
import { ScheduleReport } from './ScheduleReport';
import {
  filterByStatus,
  learnerLabel,
  percentText,
  summaryTiles,
  type StatusFilter,
} from './rules';

const PAGE_SIZE = 20;

const STATUS_OPTIONS: { value: StatusFilter; label: string }[] = [
  { value: 'all', label: 'Tất cả trạng thái' },
  ...(['in_progress', 'submitted', 'graded'] as const).map((value) => ({
    value,
    label: ATTEMPT_STATUS_BADGES[value].label,
  })),
];

export function ScheduleResultsPage() {
  const { id: scheduleId = '' } = useParams();
  const [tab, setTab] = useState('attempts');
  const schedule = useQuery({
    queryKey: resultKeys.schedule(scheduleId),
    queryFn: ({ signal }) => fetchSchedule(scheduleId, signal),
  });
  const results = useQuery({
    queryKey: resultKeys.results(scheduleId),
    queryFn: ({ signal }) => fetchResults(scheduleId, signal),
  });
  const testName = schedule.data?.testName;
  const reload = () => {
    void schedule.refetch();
    void results.refetch();
  };

  const header = (
    <PageHeader
      title={testName ? `Kết quả · ${testName}` : 'Kết quả lịch thi'}
      back={{ label: 'Lịch thi', to: `/admin/exam-schedules/${encodeURIComponent(scheduleId)}` }}
      actions={
        <ReloadButton onReload={reload} loading={schedule.isFetching || results.isFetching} />
      }
    />
  );

  let body;
  if (schedule.isPending || results.isPending) {
    body = <LoadingPanel />;
  } else if (schedule.isError || results.isError) {
    body = (
      <ErrorPanel
        message={errorMessage(schedule.error ?? results.error, 'Không tải được kết quả.')}
        onRetry={reload}
      />
    );
  } else {
    body = (
      <KitTabs
        value={tab}
        onValueChange={setTab}
        tabs={[
          { value: 'attempts', label: 'Lượt làm', icon: ClipboardList },
          { value: 'tags', label: 'Theo thẻ', icon: Tags },
          { value: 'report', label: 'Báo cáo động' },
        ]}
      >
        <TabsContent value="attempts">
          <AttemptsTab
            scheduleId={scheduleId}
            attempts={results.data.attempts}
            summary={results.data.summary}
          />
        </TabsContent>
        <TabsContent value="tags">
          <TagsTab rows={results.data.tagSummary} />
        </TabsContent>
        <TabsContent value="report">
          <ScheduleReport scheduleId={scheduleId} />
        </TabsContent>
      </KitTabs>
    );
  }

  return (
    <PageContainer>
      {header}
      {body}
    </PageContainer>
  );
}

function AttemptsTab({
  scheduleId,
  attempts,
  summary,
}: {
  scheduleId: string;
  attempts: StaffAttempt[];
  summary: Parameters<typeof summaryTiles>[0];
}) {
  const navigate = useNavigate();
  const [status, setStatus] = useState<StatusFilter>('all');
  const [page, setPage] = useState(1);
  const filtered = filterByStatus(attempts, status);
  const shown = filtered.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);
  const open = (attempt: StaffAttempt) =>
    navigate(
      `/admin/exam-schedules/${encodeURIComponent(scheduleId)}/attempts/${encodeURIComponent(attempt.id)}`,
    );

  const columns: DataTableColumn<StaffAttempt>[] = [
    {
      id: 'learner',
      header: 'Thí sinh',
      cell: (a) => <UserText className="font-medium">{learnerLabel(a)}</UserText>,
    },
    {
      id: 'status',
      header: 'Trạng thái',
      cell: (a) => <ToneBadge badge={ATTEMPT_STATUS_BADGES[a.status]} />,
    },
    {
      id: 'score',
      header: 'Điểm',
      cell: (a) => <span className="tabular-nums">{formatAttemptScore(a.scoreRaw)}</span>,
    },
    {
      id: 'percent',
      header: 'Phần trăm',
      cell: (a) => <span className="tabular-nums">{formatScorePercent(a.scorePercent)}</span>,
    },
    {
      id: 'passed',
      header: 'Đạt',
      cell: (a) => <ToneBadge badge={passBadge(a.passed) ?? { label: MISSING, tone: 'outline' }} />,
    },
    {
      id: 'started',
      header: 'Bắt đầu',
      cell: (a) => <span className="tabular-nums">{formatDateTime(a.startedAt)}</span>,
    },
    {
      id: 'submitted',
      header: 'Nộp bài',
      cell: (a) => <span className="tabular-nums">{formatDateTime(a.submittedAt)}</span>,
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
        {summaryTiles(summary).map((tile) => (
          <div key={tile.label} className="flex flex-col gap-1 rounded-lg border p-3">
            <span className="text-xs text-muted-foreground">{tile.label}</span>
            <span className="text-xl font-semibold tabular-nums">{tile.value}</span>
          </div>
        ))}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <FilterSelect
          label="Lọc theo trạng thái"
          value={status}
          options={STATUS_OPTIONS}
          onValueChange={(value) => {
            setStatus(value);
            setPage(1);
          }}
        />
      </div>
      <DataTable
        columns={columns}
        rows={shown}
        rowKey={(a) => a.id}
        onRowClick={open}
        rowLabel={(a) => `Xem bài làm của ${learnerLabel(a)}`}
        empty={
          <EmptyPanel
            title="Chưa có lượt làm nào"
            description="Khi học viên làm bài, kết quả sẽ xuất hiện tại đây."
          />
        }
      />
      <Pagination
        page={page}
        total={filtered.length}
        pageSize={PAGE_SIZE}
        itemWord="lượt làm"
        onPageChange={setPage}
      />
    </div>
  );
}

function TagsTab({ rows }: { rows: TagSummaryRow[] }) {
  const columns: DataTableColumn<TagSummaryRow>[] = [
    { id: 'tag', header: 'Thẻ', cell: (t) => <UserText>{t.tagName}</UserText> },
    {
      id: 'counts',
      header: 'Đúng / Tổng',
      cell: (t) => (
        <span className="tabular-nums">
          {t.correctCount} / {t.totalCount}
        </span>
      ),
    },
    {
      id: 'rate',
      header: 'Tỉ lệ đúng',
      cell: (t) =>
        t.scorePercent === null ? (
          MISSING
        ) : (
          <div className="flex items-center gap-2">
            <ProgressBar
              value={t.scorePercent}
              label={`Tỉ lệ đúng ${t.tagName}`}
              className="w-32"
            />
            <span className="tabular-nums">{percentText(t.scorePercent)}</span>
          </div>
        ),
    },
  ];
  return (
    <Card>
      <CardHeader>
        <CardTitle>Kết quả theo thẻ câu hỏi</CardTitle>
        <CardDescription>
          Tổng hợp đúng/tổng số câu theo từng thẻ, trên mọi lượt đã nộp.
        </CardDescription>
      </CardHeader>
      <CardContent>
        {rows.length === 0 ? (
          <EmptyPanel
            title="Chưa có dữ liệu theo thẻ"
            description="Kết quả sẽ hiển thị sau khi học viên nộp bài."
          />
        ) : (
          <DataTable columns={columns} rows={rows} rowKey={(t) => t.tagId} />
        )}
      </CardContent>
    </Card>
  );
}
