import { Link } from 'react-router';
import { errorMessage } from '../../core/api';
import { ErrorPanel, LoadingPanel, Panel } from '../../core/kit';
import { Badge } from '../../core/ui';
import {
  durationText,
  examScheduleState,
  widgetCountdown,
  widgetEntries,
  widgetWhen,
  WIDGET_ATTEMPT_QUERIES,
} from './rules';
import { useMyAttempts, useMySchedules } from './useScheduleAttempts';

/** The learner home's short list of open and upcoming exams. */
export function LearnerExamsWidget() {
  const schedules = useMySchedules();
  const list = schedules.data ?? [];
  // Classed at render time; the home has no clock of its own.
  const now = new Date();
  const ongoingIds = list
    .filter((s) => examScheduleState(s, now) === 'ongoing')
    .slice(0, WIDGET_ATTEMPT_QUERIES)
    .map((s) => s.id);
  const attempts = useMyAttempts(ongoingIds);
  const entries = widgetEntries(list, now, (scheduleId) => {
    const query = attempts[ongoingIds.indexOf(scheduleId)];
    return {
      settled: !!query && !query.isPending,
      failed: !!query?.isError,
      status: query?.data?.attempt.status ?? null,
    };
  });

  return (
    <Panel
      title="Bài thi"
      action={
        <Link to="/exams" className="text-sm font-medium text-primary hover:underline">
          Tất cả bài thi
        </Link>
      }
    >
      {schedules.isPending ? (
        <LoadingPanel rows={2} />
      ) : schedules.isError ? (
        <ErrorPanel
          className="p-4"
          message={errorMessage(schedules.error, 'Không tải được lịch thi.')}
          onRetry={() => void schedules.refetch()}
        />
      ) : entries.length === 0 ? (
        <p className="py-4 text-center text-sm text-muted-foreground">Không có bài thi sắp tới</p>
      ) : (
        <ul className="flex flex-col divide-y">
          {entries.map(({ kind, schedule }) => (
            <li key={schedule.id}>
              <Link to="/exams" className="flex items-center gap-3 py-2 hover:bg-accent/40">
                <div className="flex min-w-0 flex-1 flex-col">
                  <span className="line-clamp-2 text-sm font-medium">{schedule.testName}</span>
                  <span className="text-xs text-muted-foreground">
                    {kind === 'open'
                      ? schedule.endAt
                        ? `Mở đến ${widgetWhen(schedule.endAt)}`
                        : 'Mở tự do'
                      : schedule.startAt
                        ? `${widgetWhen(schedule.startAt)} · ${widgetCountdown(schedule.startAt, now)}`
                        : 'Sắp mở'}
                  </span>
                </div>
                {kind === 'open' ? (
                  <Badge variant="success">Làm ngay</Badge>
                ) : (
                  durationText(schedule.durationMin) && (
                    <Badge variant="outline">{durationText(schedule.durationMin)}</Badge>
                  )
                )}
              </Link>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}
