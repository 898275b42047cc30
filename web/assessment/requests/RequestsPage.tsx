import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { useMutation, useQueries, useQueryClient } from '@tanstack/react-query';
import { Inbox } from 'lucide-react';
import { errorMessage, isApiError } from '../../core/api';
import type {
  AnswerReviewRequest,
  ExamAttemptRequest,
  QuizAttemptRequest,
} from '../../core/contract/requests';
import { formatDateTime } from '../../core/dates';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  Pagination,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
  FilterSelect,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { Button, Tooltip, TooltipContent, TooltipTrigger, toast, UserText } from '../../core/ui';
import { ToneBadge } from '../model/ToneBadge';
import {
  decideAttemptRequest,
  decideReviewRequest,
  fetchAttemptRequests,
  fetchQuizRequests,
  fetchReviewRequests,
  requestKeys,
  scheduleOfAttempt,
  type Decision,
} from './api';
import {
  attemptDenialText,
  buildQueue,
  filterQueue,
  quizOutcome,
  reviewDenialText,
  statusOf,
  type KindFilter,
  type QueueRow,
} from './queue';
import { ALREADY_HANDLED, QuizRequestDialog } from './QuizRequestDialog';

const PAGE_SIZE = 20;

const KIND_OPTIONS: { value: KindFilter; label: string }[] = [
  { value: 'all', label: 'Tất cả loại' },
  { value: 'quiz', label: 'Làm bài' },
  { value: 'attempt', label: 'Thêm lượt' },
  { value: 'review', label: 'Xem lại' },
];

type Decidable =
  | { kind: 'attempt'; request: ExamAttemptRequest }
  | { kind: 'review'; request: AnswerReviewRequest };

async function decide({ kind, request }: Decidable, status: Decision): Promise<void> {
  if (kind === 'attempt') await decideAttemptRequest(request.id, status);
  else await decideReviewRequest(request.id, status);
}

const keyOf = (target: Decidable) =>
  target.kind === 'attempt' ? requestKeys.attempts : requestKeys.reviews;

/** Learners' requests for quiz attempts, extra exam attempts and reviews, in one queue. */
export function RequestsPage() {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const canEdit = useCanEditOrg();
  const [search, setSearch] = useState('');
  const [kind, setKind] = useState<KindFilter>('all');
  const [page, setPage] = useState(1);
  const [handling, setHandling] = useState<QuizAttemptRequest | null>(null);
  const [denying, setDenying] = useState<Decidable | null>(null);
  const [opening, setOpening] = useState<string | null>(null);
  const applied = useDebouncedValue(search, 300);

  const [quiz, attempts, reviews] = useQueries({
    queries: [
      { queryKey: requestKeys.quizQueue, queryFn: ({ signal }) => fetchQuizRequests(signal) },
      {
        queryKey: requestKeys.attemptsQueue,
        queryFn: ({ signal }) => fetchAttemptRequests(signal),
      },
      {
        queryKey: requestKeys.reviewsQueue,
        queryFn: ({ signal }) => fetchReviewRequests(signal),
      },
    ],
  });
  const lists = [quiz, attempts, reviews];
  const failed = lists.find((q) => q.isError);

  const rows = useMemo(
    () => buildQueue(quiz.data ?? [], attempts.data ?? [], reviews.data ?? []),
    [quiz.data, attempts.data, reviews.data],
  );
  const found = useMemo(() => filterQueue(rows, kind, applied), [rows, kind, applied]);
  const shown = found.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);

  const refresh = (target: Decidable) =>
    void queryClient.invalidateQueries({ queryKey: keyOf(target) });
  const failure = (error: unknown, fallback: string) =>
    toast.error(
      isApiError(error) && error.statusCode === 409
        ? ALREADY_HANDLED
        : errorMessage(error, fallback),
    );

  const approve = useMutation({
    mutationFn: (target: Decidable) => decide(target, 'approved'),
    onSuccess: (_data, target) =>
      toast.success(
        target.kind === 'attempt' ? 'Đã duyệt và cấp thêm một lượt làm bài.' : 'Đã duyệt yêu cầu.',
      ),
    onError: (error) => failure(error, 'Duyệt yêu cầu thất bại.'),
    onSettled: (_data, _error, target) => refresh(target),
  });
  const approvingId = approve.isPending ? approve.variables.request.id : null;

  async function deny(target: Decidable) {
    try {
      await decide(target, 'denied');
    } catch (error) {
      failure(error, 'Từ chối yêu cầu thất bại.');
      refresh(target);
      throw error;
    }
    toast.success('Đã từ chối yêu cầu.');
    refresh(target);
  }

  async function openAttempt(review: AnswerReviewRequest) {
    setOpening(review.id);
    try {
      const scheduleId = await scheduleOfAttempt(review.attemptId);
      if (!scheduleId) toast.error('Không tìm thấy lịch thi của lượt thi này.');
      else navigate(`/admin/exam-schedules/${scheduleId}/attempts/${review.attemptId}`);
    } catch (error) {
      toast.error(errorMessage(error, 'Không mở được lượt thi.'));
    } finally {
      setOpening(null);
    }
  }

  function decisionButtons(target: Decidable) {
    if (!canEdit || target.request.status !== 'pending') return null;
    const running = approvingId === target.request.id;
    return (
      <>
        <Button
          size="sm"
          variant="ghost"
          className="text-destructive"
          disabled={running}
          onClick={() => setDenying(target)}
        >
          Từ chối
        </Button>
        <Button size="sm" loading={running} onClick={() => approve.mutate(target)}>
          Duyệt
        </Button>
      </>
    );
  }

  function actions(row: QueueRow) {
    switch (row.kind) {
      case 'quiz':
        if (row.request.status !== 'awaiting_owner') {
          return (
            <span className="text-sm text-muted-foreground tabular-nums">
              {quizOutcome(row.request)}
            </span>
          );
        }
        return canEdit ? (
          <Button size="sm" onClick={() => setHandling(row.request)}>
            Xử lý
          </Button>
        ) : null;
      case 'attempt': {
        const { scheduleId } = row.request;
        return (
          <>
            {scheduleId && (
              <Button
                size="sm"
                variant="outline"
                disabled={approvingId === row.request.id}
                onClick={() => navigate(`/admin/exam-schedules/${scheduleId}`)}
              >
                Lịch thi
              </Button>
            )}
            {decisionButtons(row)}
          </>
        );
      }
      case 'review':
        return (
          <>
            <Button
              size="sm"
              variant="outline"
              disabled={approvingId === row.request.id}
              loading={opening === row.request.id}
              onClick={() => void openAttempt(row.request)}
            >
              Xem lượt thi
            </Button>
            {decisionButtons(row)}
          </>
        );
    }
  }

  const columns: DataTableColumn<QueueRow>[] = [
    {
      id: 'learner',
      header: 'Học viên',
      cell: (row) => <UserText className="font-semibold">{row.learner}</UserText>,
      skeletonWidth: '50%',
    },
    { id: 'type', header: 'Loại', cell: (row) => row.typeLabel },
    {
      id: 'content',
      header: 'Nội dung',
      cell: (row) => (
        <div className="flex flex-col">
          <UserText>{row.title}</UserText>
          {row.subtitle && (
            <UserText className="text-xs text-muted-foreground">{row.subtitle}</UserText>
          )}
        </div>
      ),
    },
    { id: 'status', header: 'Trạng thái', cell: (row) => <StatusCell row={row} /> },
    {
      id: 'created',
      header: 'Gửi lúc',
      cell: (row) => <span className="tabular-nums">{formatDateTime(row.createdAt)}</span>,
    },
    {
      id: 'actions',
      header: 'Thao tác',
      cell: (row) => <div className="flex flex-wrap items-center gap-2">{actions(row)}</div>,
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          aria-label="Tìm yêu cầu"
          placeholder="Tìm theo học viên, loại, nội dung…"
          value={search}
          onValueChange={(value) => {
            setSearch(value);
            setPage(1);
          }}
        />
        <FilterSelect
          label="Lọc theo loại"
          className="w-40"
          value={kind}
          options={KIND_OPTIONS}
          onValueChange={(value) => {
            setKind(value);
            setPage(1);
          }}
        />
      </div>
      <DataTable
        columns={columns}
        rows={shown}
        rowKey={(row) => row.key}
        loading={lists.some((q) => q.isPending && !q.isError)}
        error={failed ? errorMessage(failed.error, 'Không tải được danh sách yêu cầu.') : undefined}
        onRetry={() => lists.forEach((q) => void q.refetch())}
        caption="Yêu cầu"
        empty={
          <EmptyPanel
            icon={Inbox}
            bare
            title="Không có yêu cầu nào"
            description="Khi học viên xin làm bài, thêm lượt hoặc xem lại, yêu cầu sẽ xuất hiện tại đây."
          />
        }
      />
      <Pagination page={page} total={found.length} itemWord="yêu cầu" onPageChange={setPage} />
      <QuizRequestDialog request={handling} onClose={() => setHandling(null)} />
      <ConfirmDialog
        open={denying !== null}
        onOpenChange={(open) => !open && setDenying(null)}
        title={
          denying?.kind === 'review' ? 'Từ chối yêu cầu xem lại?' : 'Từ chối yêu cầu thêm lượt?'
        }
        description={
          denying === null
            ? undefined
            : denying.kind === 'attempt'
              ? attemptDenialText(denying.request)
              : reviewDenialText(denying.request)
        }
        confirmLabel="Từ chối"
        onConfirm={async () => {
          if (denying) await deny(denying);
        }}
      />
    </div>
  );
}

function StatusCell({ row }: { row: QueueRow }) {
  const look = statusOf(row);
  if (!look) return null;
  const badge = <ToneBadge badge={{ label: look.label, tone: look.tone }} />;
  if (!look.tooltip) return badge;
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <span tabIndex={0} className="inline-flex rounded-md">
          {badge}
        </span>
      </TooltipTrigger>
      <TooltipContent>{look.tooltip}</TooltipContent>
    </Tooltip>
  );
}
