import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import { CalendarClock, CalendarX2, ClipboardList, PlayCircle } from 'lucide-react';
import { errorMessage } from '../../core/api';
import {
  ConfirmDialog,
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Pagination,
  ReloadButton,
  SectionHeader,
} from '../../core/kit';
import { queryKeys } from '../../core/query';
import { Button, Spinner, toast, Tooltip, TooltipContent, TooltipTrigger } from '../../core/ui';
import { ATTEMPT_STATUS_BADGES, formatAttemptScore, passBadge } from '../model/format';
import { ToneBadge } from '../model/ToneBadge';
import { requestExtraAttempt } from './api';
import {
  bannerLine,
  BANNER_TICK_MS,
  countdownTiles,
  durationText,
  ENDED_PAGE_SIZE,
  groupSchedules,
  LIST_CLOCK_MS,
  rowActions,
  extraAttemptText,
  startConfirmText,
  windowText,
  type RowAction,
} from './rules';
import {
  resultPath,
  SCHEDULE_STATE_LABELS,
  takePath,
  type ExamAttempt,
  type ExamSchedule,
  type ExamScheduleState,
  type TakeNavigationState,
} from './types';
import { useMyAttempts, useMySchedules } from './useScheduleAttempts';

function useClock(intervalMs: number): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(new Date()), intervalMs);
    return () => window.clearInterval(timer);
  }, [intervalMs]);
  return now;
}

type Dialog = { kind: 'start' | 'retake' | 'extra'; schedule: ExamSchedule } | null;

/** "Bài thi của tôi": the learner's schedules by state, with the way into each. */
export function ExamListPage() {
  const queryClient = useQueryClient();
  const schedules = useMySchedules();
  const list = schedules.data ?? [];
  const attempts = useMyAttempts(list.map((s) => s.id));
  const now = useClock(LIST_CLOCK_MS);
  const [dialog, setDialog] = useState<Dialog>(null);

  const reload = () =>
    Promise.all([
      schedules.refetch(),
      queryClient.invalidateQueries({ queryKey: queryKeys.exams.myAttempts }),
    ]);

  const attemptOf = (index: number) => {
    const query = attempts[index];
    return {
      loading: !query || query.isPending,
      attempt: (query?.data?.attempt ?? null) as ExamAttempt | null,
    };
  };
  const known = new Map(list.map((s, index) => [s.id, attemptOf(index)]));

  return (
    <PageContainer>
      <PageHeader
        title="Bài thi của tôi"
        description="Các ca thi được giao cho bạn: làm bài trong khung giờ quy định và xem kết quả sau khi nộp."
        actions={<ReloadButton onReload={reload} loading={schedules.isFetching} />}
      />
      {schedules.isPending ? (
        <LoadingPanel rows={4} />
      ) : schedules.isError ? (
        <ErrorPanel
          message={errorMessage(schedules.error, 'Không tải được ca thi.')}
          onRetry={() => void reload()}
        />
      ) : list.length === 0 ? (
        <EmptyPanel
          icon={ClipboardList}
          title="Chưa có ca thi nào"
          description="Khi giảng viên giao bài thi, ca thi sẽ xuất hiện tại đây."
        />
      ) : (
        <ScheduleSections
          schedules={list}
          now={now}
          knownOf={(id) => known.get(id) ?? { loading: true, attempt: null }}
          onDialog={setDialog}
        />
      )}
      <ScheduleDialogs dialog={dialog} onClose={() => setDialog(null)} />
    </PageContainer>
  );
}

type Known = { loading: boolean; attempt: ExamAttempt | null };

function ScheduleSections({
  schedules,
  now,
  knownOf,
  onDialog,
}: {
  schedules: ExamSchedule[];
  now: Date;
  knownOf: (scheduleId: string) => Known;
  onDialog: (dialog: Dialog) => void;
}) {
  const groups = groupSchedules(schedules, now);
  const [endedPage, setEndedPage] = useState(1);
  const next = groups.upcoming[0];
  const states: ExamScheduleState[] = ['ongoing', 'upcoming', 'ended'];
  return (
    <div className="flex flex-col gap-6">
      {next && <NextExamBanner schedule={next} />}
      {states.map((state) => {
        const items = groups[state];
        if (items.length === 0) return null;
        const shown =
          state === 'ended'
            ? items.slice((endedPage - 1) * ENDED_PAGE_SIZE, endedPage * ENDED_PAGE_SIZE)
            : items;
        return (
          <section
            key={state}
            className="flex flex-col gap-3"
            aria-label={SCHEDULE_STATE_LABELS[state]}
          >
            <SectionHeader
              title={SCHEDULE_STATE_LABELS[state]}
              description={`${items.length} ca thi`}
            />
            <ul className="flex flex-col gap-2">
              {shown.map((schedule) => (
                <ScheduleRow
                  key={schedule.id}
                  schedule={schedule}
                  state={state}
                  known={knownOf(schedule.id)}
                  onDialog={onDialog}
                />
              ))}
            </ul>
            {state === 'ended' && items.length > ENDED_PAGE_SIZE && (
              <Pagination
                page={endedPage}
                total={items.length}
                pageSize={ENDED_PAGE_SIZE}
                itemWord="ca thi"
                onPageChange={setEndedPage}
              />
            )}
          </section>
        );
      })}
    </div>
  );
}

function NextExamBanner({ schedule }: { schedule: ExamSchedule }) {
  const now = useClock(BANNER_TICK_MS);
  const tiles = countdownTiles(schedule.startAt, now);
  return (
    <section
      aria-label="Bài thi tiếp theo"
      className="flex flex-col gap-4 rounded-xl border bg-primary/5 p-5 sm:flex-row sm:items-center sm:justify-between"
    >
      <div className="flex min-w-0 flex-col gap-1">
        <p className="text-xs font-semibold tracking-wide text-primary">BÀI THI TIẾP THEO</p>
        <p className="text-lg font-semibold">{schedule.testName}</p>
        <p className="text-sm text-muted-foreground">{bannerLine(schedule)}</p>
      </div>
      <div className="flex flex-col gap-1">
        <p className="text-xs text-muted-foreground">Thời gian còn lại</p>
        <div className="flex gap-2">
          {(
            [
              [tiles.days, 'ngày'],
              [tiles.hours, 'giờ'],
              [tiles.minutes, 'phút'],
            ] as const
          ).map(([value, word]) => (
            <div
              key={word}
              className="flex w-14 flex-col items-center rounded-lg border bg-background py-1"
            >
              <span className="text-xl font-semibold tabular-nums">{value}</span>
              <span className="text-xs text-muted-foreground">{word}</span>
            </div>
          ))}
        </div>
      </div>
    </section>
  );
}

const STATE_ICON = { ongoing: PlayCircle, upcoming: CalendarClock, ended: CalendarX2 } as const;

function ScheduleRow({
  schedule,
  state,
  known,
  onDialog,
}: {
  schedule: ExamSchedule;
  state: ExamScheduleState;
  known: Known;
  onDialog: (dialog: Dialog) => void;
}) {
  const Icon = STATE_ICON[state];
  const attempt = known.loading ? null : known.attempt;
  const pass = attempt ? passBadge(attempt.passed) : null;
  const statusBadge = attempt ? ATTEMPT_STATUS_BADGES[attempt.status] : null;
  const scored = attempt?.status === 'graded' && attempt.scoreRaw != null;
  return (
    <li
      className="flex flex-col gap-3 rounded-lg border p-4 sm:flex-row sm:items-center"
      aria-label={schedule.testName}
    >
      <Icon className="size-5 shrink-0 text-muted-foreground" aria-hidden="true" />
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <p dir="auto" className="user-text font-medium">
          {schedule.testName}
        </p>
        <div className="flex flex-wrap items-center gap-x-3 gap-y-1 text-sm text-muted-foreground">
          <span>{windowText(schedule)}</span>
          {durationText(schedule.durationMin) && <span>{durationText(schedule.durationMin)}</span>}
          {schedule.attemptLimit > 1 && <span>Tối đa {schedule.attemptLimit} lượt</span>}
          {statusBadge && (
            <ToneBadge
              badge={{
                ...statusBadge,
                label: scored
                  ? `${statusBadge.label} · ${formatAttemptScore(attempt?.scoreRaw)}`
                  : statusBadge.label,
              }}
            />
          )}
          {pass && <ToneBadge badge={pass} />}
        </div>
      </div>
      <div className="flex shrink-0 gap-2">
        {rowActions(schedule, state, known).map((action) => (
          <RowActionButton
            key={action.kind}
            action={action}
            schedule={schedule}
            onDialog={onDialog}
          />
        ))}
      </div>
    </li>
  );
}

function RowActionButton({
  action,
  schedule,
  onDialog,
}: {
  action: RowAction;
  schedule: ExamSchedule;
  onDialog: (dialog: Dialog) => void;
}) {
  const navigate = useNavigate();
  switch (action.kind) {
    case 'loading':
      return (
        <Button size="sm" variant="outline" disabled>
          <Spinner /> Đang tải
        </Button>
      );
    case 'continue':
      return (
        <Button size="sm" onClick={() => void navigate(takePath(schedule.id))}>
          Tiếp tục làm bài
        </Button>
      );
    case 'result':
      return (
        <Button
          size="sm"
          variant="outline"
          onClick={() => void navigate(resultPath(action.attemptId))}
        >
          Xem kết quả
        </Button>
      );
    case 'retake':
      return (
        <Button size="sm" onClick={() => onDialog({ kind: 'retake', schedule })}>
          Làm lại
        </Button>
      );
    case 'request-extra':
      return (
        <Button size="sm" variant="secondary" onClick={() => onDialog({ kind: 'extra', schedule })}>
          Xin thêm lượt
        </Button>
      );
    case 'start':
      return (
        <Button size="sm" onClick={() => onDialog({ kind: 'start', schedule })}>
          Làm bài
        </Button>
      );
    case 'not-started':
    case 'ended':
      return (
        <Tooltip>
          <TooltipTrigger asChild>
            {/* A disabled button gets no pointer events; the wrapper carries the tooltip. */}
            <span tabIndex={0}>
              <Button size="sm" variant="outline" disabled>
                {action.kind === 'ended' ? 'Đã kết thúc' : 'Làm bài'}
              </Button>
            </span>
          </TooltipTrigger>
          <TooltipContent>{action.tooltip}</TooltipContent>
        </Tooltip>
      );
  }
}

function ScheduleDialogs({ dialog, onClose }: { dialog: Dialog; onClose: () => void }) {
  const navigate = useNavigate();
  const schedule = dialog?.schedule;
  const starting = dialog?.kind === 'start' || dialog?.kind === 'retake';
  return (
    <>
      <ConfirmDialog
        open={starting}
        onOpenChange={(open) => !open && onClose()}
        title="Bắt đầu làm bài?"
        description={schedule ? startConfirmText(schedule) : undefined}
        confirmLabel="Bắt đầu làm bài"
        destructive={false}
        onConfirm={() => {
          if (!schedule) return;
          const state: TakeNavigationState = { retake: dialog?.kind === 'retake' };
          onClose();
          void navigate(takePath(schedule.id), { state });
        }}
      />
      <ConfirmDialog
        open={dialog?.kind === 'extra'}
        onOpenChange={(open) => !open && onClose()}
        title="Xin thêm một lượt làm?"
        description={schedule ? extraAttemptText(schedule) : undefined}
        confirmLabel="Gửi yêu cầu"
        destructive={false}
        onConfirm={async () => {
          if (!schedule) return;
          try {
            await requestExtraAttempt(schedule.id);
          } catch (error) {
            toast.error(errorMessage(error, 'Gửi yêu cầu thất bại.'));
            throw error;
          }
          toast.success('Đã gửi yêu cầu xin thêm một lượt làm.');
          onClose();
        }}
      />
    </>
  );
}
