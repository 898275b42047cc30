import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { ArrowLeft, Clock, WifiOff } from 'lucide-react';
import { useLocation, useNavigate, useParams } from 'react-router';
import { afterNextPaint } from '../../core/afterNextPaint';
import { ApiError, errorMessage } from '../../core/api';
import { ConfirmDialog, ErrorPanel, useLeavePageGuard } from '../../core/kit';
import { Button, Skeleton, Spinner, cn, toast } from '../../core/ui';
import { CaptureProtectionScope } from '../../learning/player/CaptureProtectionScope';
import { AnswerStore, useAnswerCounts } from './answerStore';
import { needsSeededOrder } from './answers';
import { enterOnce } from './enter';
import { Palette } from './Palette';
import { QuestionCard } from './QuestionCard';
import {
  fetchSchedule,
  resultPath,
  saveAnswer,
  submitAttempt as sendSubmit,
  type AttemptSheet,
  type ExamSchedule,
} from '../schedules';
import { SaveQueue } from './saveQueue';
import { submitAttempt, type SubmitOutcome } from './submit';
import {
  ALERT_BELOW_SECONDS,
  attemptDeadline,
  formatCountdown,
  isTimeUp,
  secondsLeft,
} from './timer';

export { TYPING_PAUSE_MS } from './QuestionCard';

const EXAM_LIST_PATH = '/exams';

/** "Làm lại" on the exam list asks for a new attempt through the navigation state or `?retake=1`. */
function wantsRetake(state: unknown, search: string): boolean {
  if (state && typeof state === 'object' && (state as { retake?: unknown }).retake === true) {
    return true;
  }
  return new URLSearchParams(search).get('retake') === '1';
}

type Loaded =
  | { kind: 'loading' }
  | { kind: 'error'; message: string }
  | { kind: 'taking'; sheet: AttemptSheet; schedule: ExamSchedule };

export function TakeScreen() {
  const { scheduleId = '' } = useParams();
  return (
    <CaptureProtectionScope>
      <div className="flex min-h-svh flex-col bg-background">
        <TakeEntry key={scheduleId} scheduleId={scheduleId} />
      </div>
    </CaptureProtectionScope>
  );
}

function TakeEntry({ scheduleId }: { scheduleId: string }) {
  const navigate = useNavigate();
  const location = useLocation();
  const [retake] = useState(() => wantsRetake(location.state, location.search));
  const [loaded, setLoaded] = useState<Loaded>({ kind: 'loading' });

  useEffect(() => {
    let live = true;
    const schedule = fetchSchedule(scheduleId);
    Promise.all([schedule, enterOnce(scheduleId, retake)])
      .then(([head, entry]) => {
        if (!live) return;
        if (entry.kind === 'finished') {
          void navigate(resultPath(entry.attempt.id), { replace: true });
          return;
        }
        if (retake) {
          // The new attempt exists now; going back to this entry must not start another one.
          void navigate(`${location.pathname}`, { replace: true, state: null });
        }
        if (entry.sheet.questions.length === 0) {
          setLoaded({ kind: 'error', message: 'Đề thi chưa có câu hỏi.' });
          return;
        }
        setLoaded({ kind: 'taking', sheet: entry.sheet, schedule: head });
      })
      // A fault while setting up the sheet ends here too, never as a skeleton that stays.
      .catch((error: unknown) => {
        if (!(error instanceof ApiError)) console.error('exam entry failed', error);
        if (live) {
          setLoaded({ kind: 'error', message: errorMessage(error, 'Không thể vào bài thi.') });
        }
      });
    return () => {
      live = false;
    };
    // Entering runs once per schedule; the retake intent is read once on arrival.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [scheduleId]);

  if (loaded.kind === 'loading') {
    return (
      <div
        role="status"
        aria-label="Đang tải"
        className="m-auto flex w-full max-w-xl flex-col gap-3 p-6"
      >
        <Skeleton className="h-8 w-2/3" />
        <Skeleton className="h-40 w-full" />
      </div>
    );
  }
  if (loaded.kind === 'error') {
    return (
      <div className="m-auto flex w-full max-w-lg flex-col items-center gap-3 p-6">
        <ErrorPanel
          title="Không thể vào bài thi"
          message={loaded.message}
          onRetry={() => window.location.reload()}
          className="w-full"
        />
        <Button
          variant="ghost"
          size="sm"
          onClick={() => void navigate(EXAM_LIST_PATH, { replace: true })}
        >
          Quay lại danh sách ca thi
        </Button>
      </div>
    );
  }
  return <Taking sheet={loaded.sheet} schedule={loaded.schedule} />;
}

function Taking({ sheet, schedule }: { sheet: AttemptSheet; schedule: ExamSchedule }) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { attempt, questions } = sheet;
  // Answers live outside React state: one answer must not render the whole screen again.
  const [store] = useState(() => new AnswerStore(questions));
  const [index, setIndex] = useState(0);
  const step = useCallback(
    (by: -1 | 1) =>
      setIndex((current) => Math.min(questions.length - 1, Math.max(0, current + by))),
    [questions.length],
  );
  const [confirming, setConfirming] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const [finished, setFinished] = useState(false);
  const submittingRef = useRef(false);

  const [queue] = useState(
    () =>
      new SaveQueue({
        // The request starts after the answer is on screen: the input's frame stays short.
        send: (questionId, payload) =>
          afterNextPaint().then(() => saveAnswer(attempt.id, questionId, payload)),
        onFailing: (error) =>
          toast.error(errorMessage(error, 'Lưu câu trả lời thất bại.'), { id: 'exam-save' }),
        onRecovered: () =>
          toast.success('Đã kết nối lại. Câu trả lời đang được lưu tiếp.', { id: 'exam-save' }),
      }),
  );

  useEffect(() => {
    queue.resume();
    // The delivered order of an ordering question is an answer too: it is saved unless moved.
    for (const q of questions) {
      if (needsSeededOrder(q)) {
        queue.put(q.questionId, { selectedKeys: q.options.map((o) => o.optionKey) });
      }
    }
    return () => queue.close();
  }, [queue, questions]);

  const deadline = attemptDeadline(attempt.startedAt, schedule.durationMin, schedule.endAt);
  const [timeUpNote, setTimeUpNote] = useState<string | null>(null);
  const timeUpStopped = useRef(false);
  const timeUpWarned = useRef(false);

  const finish = useCallback(() => {
    setFinished(true);
    void queryClient.invalidateQueries({ queryKey: ['exams'] });
    void navigate(resultPath(attempt.id), { replace: true });
  }, [attempt.id, navigate, queryClient]);

  const runSubmit = useCallback(
    async (forced: boolean): Promise<SubmitOutcome | null> => {
      if (submittingRef.current) return null;
      submittingRef.current = true;
      setSubmitting(true);
      try {
        const outcome = await submitAttempt(
          {
            flush: () => queue.flush(),
            submit: () => sendSubmit(attempt.id),
          },
          forced,
        );
        if (outcome.kind === 'done') finish();
        return outcome;
      } finally {
        submittingRef.current = false;
        setSubmitting(false);
      }
    },
    [attempt.id, finish, queue],
  );

  useEffect(() => {
    if (deadline === null) return;
    // The countdown shows the time by itself; this only watches for the end, so the screen is
    // not rendered again every second.
    const tick = () => {
      if (!isTimeUp(deadline, Date.now()) || timeUpStopped.current) return;
      void runSubmit(true).then((outcome) => {
        if (!outcome || outcome.kind === 'done') return;
        if (outcome.kind === 'retry') {
          // Retried every second; one notice is enough.
          setTimeUpNote('Hết giờ. Đang nộp bài, sẽ tự thử lại khi có kết nối…');
          if (!timeUpWarned.current) {
            timeUpWarned.current = true;
            toast.error(errorMessage(outcome.error, 'Nộp bài thất bại.'));
          }
        } else if (outcome.kind === 'refused') {
          timeUpStopped.current = true;
          setTimeUpNote(null);
          toast.error(errorMessage(outcome.error, 'Nộp bài thất bại.'));
        }
      });
    };
    tick();
    const id = setInterval(tick, 1000);
    return () => clearInterval(id);
  }, [deadline, runSubmit]);

  return (
    <>
      <header className="sticky top-0 z-10 flex items-center gap-4 border-b bg-background px-4 py-3">
        {/* Leaving saves what is queued first; the attempt and its timer go on, as the start
            confirmation warned, and the list leads back to it. */}
        <LeaveButton queue={queue} active={!finished} disabled={submitting} />
        <div className="min-w-0 flex-1">
          <h1 dir="auto" className="user-text truncate font-semibold">
            {schedule.testName || 'Bài thi'}
          </h1>
          <p className="text-xs text-muted-foreground">{questions.length} câu hỏi</p>
        </div>
        {deadline !== null && <Countdown deadline={deadline} />}
        <Button disabled={submitting} onClick={() => setConfirming(true)}>
          Nộp bài
        </Button>
      </header>
      <SaveProblem queue={queue} timeUpNote={timeUpNote} />
      <main className="mx-auto flex w-full max-w-6xl flex-1 gap-6 p-4">
        <QuestionCard
          question={questions[index]!}
          index={index}
          total={questions.length}
          store={store}
          queue={queue}
          onStep={step}
        />
        <Palette questions={questions} store={store} current={index} onJump={setIndex} />
      </main>
      <SubmitDialog
        open={confirming}
        onOpenChange={setConfirming}
        store={store}
        total={questions.length}
        onConfirm={async () => {
          const outcome = await runSubmit(false);
          if (!outcome) throw new Error('busy');
          if (outcome.kind === 'unsaved') {
            toast.error('Chưa lưu được câu trả lời. Vui lòng thử lại.');
            throw new Error('unsaved');
          }
          if (outcome.kind !== 'done') {
            toast.error(errorMessage(outcome.error, 'Nộp bài thất bại.'));
            throw new Error('failed');
          }
        }}
      />
    </>
  );
}

interface SubmitDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  store: AnswerStore;
  total: number;
  onConfirm: () => Promise<void>;
}

// Follows the answered count by itself, so the screen around it does not render per answer.
function SubmitDialog({ open, onOpenChange, store, total, onConfirm }: SubmitDialogProps) {
  const unanswered = total - useAnswerCounts(store).answered;
  return (
    <ConfirmDialog
      open={open}
      onOpenChange={onOpenChange}
      title="Nộp bài thi?"
      description={
        unanswered > 0
          ? `Bạn còn ${unanswered} câu chưa trả lời. Sau khi nộp, bạn không thể tiếp tục làm bài.`
          : 'Bạn đã trả lời tất cả các câu hỏi. Sau khi nộp, bạn không thể thay đổi câu trả lời.'
      }
      confirmLabel="Nộp bài"
      destructive={false}
      onConfirm={onConfirm}
    />
  );
}

// The parts of the screen that follow the save queue or the clock render by themselves: an
// answer or a second passing must not render the whole exam again.

function Countdown({ deadline }: { deadline: number }) {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const id = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(id);
  }, []);
  const remaining = secondsLeft(deadline, now);
  return (
    <div
      role="timer"
      aria-label="Thời gian còn lại"
      className={cn(
        'flex items-center gap-1.5 rounded-md px-2 py-1 font-mono text-sm tabular-nums',
        remaining < ALERT_BELOW_SECONDS ? 'bg-destructive/10 text-destructive' : 'bg-muted',
      )}
    >
      <Clock className="size-4" aria-hidden="true" />
      {formatCountdown(remaining)}
    </div>
  );
}

function SaveProblem({ queue, timeUpNote }: { queue: SaveQueue; timeUpNote: string | null }) {
  const failing = useSyncExternalStore(queue.subscribe, () => queue.getState().failing);
  if (!failing && !timeUpNote) return null;
  return (
    <div
      role="status"
      className="flex items-center justify-center gap-2 bg-destructive/10 px-4 py-2 text-sm text-destructive"
    >
      <WifiOff className="size-4" aria-hidden="true" />
      {timeUpNote ?? 'Chưa lưu được câu trả lời. Đang tự thử lại…'}
    </div>
  );
}

interface LeaveButtonProps {
  queue: SaveQueue;
  /** False once the attempt is submitted: the move to the result goes without waiting. */
  active: boolean;
  disabled: boolean;
}

/** Back to the exam list; moves inside the app wait for pending answers, the window close asks
 * the engine's question. */
function LeaveButton({ queue, active, disabled }: LeaveButtonProps) {
  const navigate = useNavigate();
  const pending = useSyncExternalStore(queue.subscribe, () => queue.getState().pending > 0);
  const { blocked, proceed, stay } = useLeavePageGuard(pending && active);
  const [leaveStuck, setLeaveStuck] = useState(false);
  useEffect(() => {
    if (!blocked) return;
    let live = true;
    void queue.flush().then((saved) => {
      // Once everything is saved the guard turns off and lets the held move go by itself;
      // letting it go here as well would release it twice.
      if (live && !saved) setLeaveStuck(true);
    });
    return () => {
      live = false;
    };
  }, [blocked, queue]);
  return (
    <>
      <Button
        variant="ghost"
        size="sm"
        className="shrink-0 text-muted-foreground"
        disabled={disabled || blocked}
        onClick={() => void navigate(EXAM_LIST_PATH)}
      >
        {blocked && !leaveStuck ? <Spinner /> : <ArrowLeft aria-hidden="true" />}
        Về danh sách bài thi
      </Button>
      <ConfirmDialog
        open={leaveStuck}
        onOpenChange={(open) => {
          if (!open) {
            setLeaveStuck(false);
            stay();
          }
        }}
        title="Rời khỏi bài thi?"
        description="Một số câu trả lời chưa lưu được. Rời khỏi trang có thể làm mất các câu trả lời này."
        confirmLabel="Rời khỏi"
        onConfirm={() => {
          setLeaveStuck(false);
          proceed();
        }}
      />
    </>
  );
}
