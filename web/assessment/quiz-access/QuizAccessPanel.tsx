import { useEffect, useId, useRef, useState } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { ListChecks } from 'lucide-react';
import { Link } from 'react-router';
import { errorMessage } from '../../core/api';
import { ErrorPanel } from '../../core/kit';
import {
  Badge,
  Button,
  Card,
  CardContent,
  CardHeader,
  CardTitle,
  Label,
  Skeleton,
  Spinner,
  Textarea,
  toast,
} from '../../core/ui';
import type { ItemLock } from '../../learning/model/types';
import { ToneBadge } from '../model/ToneBadge';
import {
  quizAccessKey,
  quizView,
  requestBody,
  requestCountLine,
  requestSentence,
  resolutionBadge,
  type QuizAccess,
} from './quizAccess';
import { fetchLectureQuizAccess, requestQuizAttempt } from './api';

export const QUIZ_ACCESS_REFRESH_MS = 60_000;

export interface QuizAccessPanelProps {
  lectureId: string;
  title?: string | null;
  lock?: ItemLock | null;
  onCompleted?: () => void;
  retake?: boolean;
}

export function QuizAccessPanel({
  lectureId,
  title,
  lock,
  onCompleted,
  retake = false,
}: QuizAccessPanelProps) {
  const queryClient = useQueryClient();
  const access = useQuery({
    queryKey: quizAccessKey(lectureId),
    queryFn: ({ signal }) => fetchLectureQuizAccess(lectureId, signal),
    refetchOnMount: 'always',
    refetchInterval: QUIZ_ACCESS_REFRESH_MS,
  });
  const data = access.data;

  const [now, setNow] = useState(() => Date.now());
  const counting = Boolean(data?.windowEnd || (data?.reason === 'cooldown' && data.cooldownUntil));
  useEffect(() => {
    if (!counting) return;
    const id = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(id);
  }, [counting]);

  // The lecture item turns done once per lecture, however often the access reads completed.
  const completedFor = useRef<string | null>(null);
  useEffect(() => {
    if (data?.status === 'completed' && completedFor.current !== lectureId) {
      completedFor.current = lectureId;
      onCompleted?.();
    }
  }, [data?.status, lectureId, onCompleted]);

  const [note, setNote] = useState('');
  const send = useMutation({
    mutationFn: () => requestQuizAttempt(requestBody(lectureId, note)),
    onSuccess: (result) => {
      void queryClient.invalidateQueries({ queryKey: quizAccessKey(lectureId) });
      void queryClient.invalidateQueries({ queryKey: ['learning', 'lecture'] });
      setNote('');
      toast.success(
        result.status === 'awaiting_owner'
          ? 'Đã gửi yêu cầu. Giảng viên sẽ duyệt và thông báo cho bạn.'
          : 'Đã mở lượt làm bài. Bạn có 1 ngày để hoàn thành.',
      );
    },
    onError: (error) => toast.error(errorMessage(error, 'Gửi yêu cầu thất bại.')),
  });

  const heading = title || data?.quizTitle || 'Bài kiểm tra trong khoá';
  let body;
  if (access.isPending) {
    body = (
      <div className="flex flex-col gap-2" role="status" aria-label="Đang tải">
        <Skeleton className="h-5 w-2/3" />
        <Skeleton className="h-5 w-1/2" />
      </div>
    );
  } else if (access.isError || !data) {
    body = (
      <ErrorPanel
        message="Không đọc được trạng thái bài kiểm tra."
        onRetry={() => void access.refetch()}
      />
    );
  } else {
    body = (
      <QuizBody
        access={data}
        lock={lock}
        now={Math.max(now, access.dataUpdatedAt)}
        retake={retake}
        note={note}
        setNote={setNote}
        sending={send.isPending}
        onRequest={() => send.mutate()}
      />
    );
  }

  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <ListChecks className="size-5 shrink-0" aria-hidden="true" />
          <span dir="auto" className="user-text">
            {heading}
          </span>
        </CardTitle>
      </CardHeader>
      <CardContent className="flex flex-col gap-3 text-sm">{body}</CardContent>
    </Card>
  );
}

interface BodyProps {
  access: QuizAccess;
  lock: ItemLock | null | undefined;
  now: number;
  retake: boolean;
  note: string;
  setNote: (note: string) => void;
  sending: boolean;
  onRequest: () => void;
}

function QuizBody({ access, lock, now, retake, note, setNote, sending, onRequest }: BodyProps) {
  const noteId = useId();
  const view = quizView(access, lock, now);
  const badge = resolutionBadge(access.resolution);
  const resolution = badge ? <Badge variant="success">{badge}</Badge> : null;
  const requestLabel = retake ? 'Yêu cầu làm lại' : 'Yêu cầu làm bài';
  const requestRow = (
    <div className="flex flex-wrap items-center gap-3">
      <Button disabled={sending || !access.canRequest} onClick={onRequest}>
        {sending && <Spinner />}
        {requestLabel}
      </Button>
      {requestCountLine(access.attemptNo, access.autoApproveLimit) && (
        <span className="text-xs text-muted-foreground">
          {requestCountLine(access.attemptNo, access.autoApproveLimit)}
        </span>
      )}
    </div>
  );

  switch (view.kind) {
    case 'open':
      return (
        <>
          <ToneBadge badge={{ label: 'Đang trong thời gian làm bài', tone: 'success' }} />
          <p>Còn {view.remaining} để bắt đầu bài kiểm tra.</p>
          <p>
            {access.durationMin
              ? `Thời gian làm bài: ${access.durationMin} phút, tính từ lúc bắt đầu.`
              : 'Thời gian làm bài: không giới hạn.'}
          </p>
          <div>
            <Button asChild>
              {/* An open window is good for a new attempt even after a failed one; a running
                  attempt is resumed all the same. */}
              <Link
                to={`/exams/${encodeURIComponent(view.scheduleId)}/take`}
                state={{ retake: true }}
              >
                Làm bài
              </Link>
            </Button>
          </div>
        </>
      );
    case 'awaiting':
      return (
        <>
          <ToneBadge badge={{ label: 'Đang chờ giảng viên duyệt', tone: 'info' }} />
          <p>Yêu cầu làm lại đang chờ giảng viên duyệt. Bạn sẽ nhận thông báo khi có kết quả.</p>
          {access.studentNote && (
            <p className="user-text italic">
              “<bdi>{access.studentNote}</bdi>”
            </p>
          )}
        </>
      );
    case 'passed':
      return (
        <>
          {resolution}
          <p>
            {view.byTeacher
              ? 'Giảng viên đã đánh dấu bạn đạt bài kiểm tra này.'
              : 'Bạn đã đạt bài kiểm tra này.'}
          </p>
        </>
      );
    case 'exhausted':
      return (
        <>
          {resolution}
          <p>
            Bạn đã dùng hết {view.allowed} lượt mà chưa đạt yêu cầu. Gửi yêu cầu để giảng viên cho
            thêm lượt hoặc xem xét bài làm của bạn.
          </p>
          <div className="grid gap-2">
            <Label htmlFor={noteId}>Lời nhắn cho giảng viên (không bắt buộc)</Label>
            <Textarea
              id={noteId}
              rows={3}
              maxLength={1000}
              value={note}
              placeholder="Ví dụ: Em đã xem lại phần bìa Karnaugh, xin thêm một lượt."
              onChange={(event) => setNote(event.target.value)}
            />
          </div>
          <div>
            <Button disabled={sending || !access.canRequest} onClick={onRequest}>
              {sending && <Spinner />}
              {access.resolution === 'denied' ? 'Gửi lại yêu cầu' : 'Gửi yêu cầu làm lại'}
            </Button>
          </div>
        </>
      );
    case 'cooldown':
      return (
        <>
          <p>Bạn cần đợi {view.remaining ?? 'một lúc'} nữa mới có thể yêu cầu làm lại.</p>
          <div>
            <Button variant="outline" disabled>
              {requestLabel}
            </Button>
          </div>
        </>
      );
    case 'denied':
      return (
        <>
          <p className="user-text">
            Yêu cầu trước đã bị từ chối
            {access.resolverNote ? (
              <>
                : “<bdi>{access.resolverNote}</bdi>”.
              </>
            ) : (
              '.'
            )}{' '}
            Bạn có thể gửi lại yêu cầu mới.
          </p>
          {access.canRequest && requestRow}
        </>
      );
    case 'request':
      return (
        <>
          {resolution}
          <p>{requestSentence(access, retake)}</p>
          {requestRow}
        </>
      );
  }
}
