import { useState } from 'react';
import { useMutation, useQuery } from '@tanstack/react-query';
import { Link, useParams } from 'react-router';
import { errorMessage } from '../../core/api';
import { ErrorPanel, LoadingPanel, PageContainer, PageHeader, ReloadButton } from '../../core/kit';
import {
  Badge,
  Button,
  Card,
  CardContent,
  CardDescription,
  CardHeader,
  CardTitle,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Spinner,
  toast,
} from '../../core/ui';
import {
  ATTEMPT_STATUS_BADGES,
  ToneBadge,
  formatScorePercent,
  formatScoreValue,
  passBadge,
} from '../model';
import { QuizAccessPanel, quizAccessByScheduleKey } from '../quiz-access';
import { fetchScheduleQuizAccess } from '../quiz-access/api';
import {
  fetchAttemptResult,
  fetchRelatedContent,
  requestExtraAttempt,
  requestReview,
  type ExamAttempt,
} from '../schedules';
import { CONTENT_TYPE_LABELS, isWeakTag, itemPlace, timeTaken } from './related';
import { ReviewedCard } from './ReviewedCard';

type RequestKind = 'answers' | 'retake';

const REQUEST_TEXTS: Readonly<
  Record<RequestKind, { title: string; text: string; success: string }>
> = {
  answers: {
    title: 'Yêu cầu xem đáp án chi tiết',
    text: 'Giáo viên sẽ mở phần đáp án chi tiết của lượt thi này cho bạn sau khi duyệt yêu cầu.',
    success: 'Đã gửi yêu cầu xem đáp án chi tiết.',
  },
  retake: {
    title: 'Yêu cầu làm lại bài tập',
    text: 'Giáo viên sẽ cấp thêm một lượt làm cho bài này. Bạn làm lại được sau khi yêu cầu được duyệt.',
    success: 'Đã gửi yêu cầu làm lại bài tập.',
  },
};

export function ResultScreen() {
  const { attemptId = '' } = useParams();
  const result = useQuery({
    queryKey: ['exams', 'attempt-result', attemptId],
    queryFn: ({ signal }) => fetchAttemptResult(attemptId, signal),
  });
  const attempt = result.data?.attempt;
  const scheduleId = attempt?.scheduleId ?? '';
  const quiz = useQuery({
    queryKey: quizAccessByScheduleKey(scheduleId),
    queryFn: ({ signal }) => fetchScheduleQuizAccess(scheduleId, signal),
    enabled: scheduleId !== '',
  });
  // A failing read counts as no in-course quiz.
  const quizAccess = quiz.isSuccess ? quiz.data : null;
  const [requestKind, setRequestKind] = useState<RequestKind | null>(null);

  const header = (
    <PageHeader
      title="Kết quả bài thi"
      back={{ label: 'Bài thi của tôi', to: '/exams' }}
      actions={<ReloadButton onReload={() => result.refetch()} loading={result.isFetching} />}
    />
  );

  if (result.isPending) {
    return (
      <PageContainer>
        {header}
        <LoadingPanel />
      </PageContainer>
    );
  }
  if (result.isError || !result.data) {
    return (
      <PageContainer>
        {header}
        <ErrorPanel
          message={errorMessage(result.error, 'Không tìm thấy bài làm.')}
          onRetry={() => void result.refetch()}
        />
      </PageContainer>
    );
  }

  const { questions } = result.data;
  const current = result.data.attempt;
  const correct = questions.filter((q) => q.isCorrect === true).length;
  const wrong = questions.filter((q) => q.isCorrect === false).length;
  const ungraded = questions.filter((q) => q.isCorrect === null).length;
  const graded = current.status === 'graded' && current.scoreRaw !== null;
  const pass = passBadge(current.passed);
  let scoreLine: string;
  if (graded) scoreLine = formatScorePercent(current.scorePercent);
  else if (current.status === 'in_progress') scoreLine = 'Đang làm bài';
  else if (current.status === 'submitted') scoreLine = 'Đang chờ chấm';
  else scoreLine = 'Chưa có điểm';

  return (
    <PageContainer className="flex flex-col gap-6">
      {header}
      <div className="grid gap-4 md:grid-cols-[minmax(0,1fr)_minmax(0,2fr)]">
        <Card>
          <CardHeader>
            <div className="flex items-center justify-between gap-2">
              <span className="text-xs font-medium tracking-wide text-muted-foreground">
                ĐIỂM CỦA BẠN
              </span>
              <ToneBadge badge={ATTEMPT_STATUS_BADGES[current.status]} />
            </div>
          </CardHeader>
          <CardContent className="flex flex-col gap-1">
            <p className="text-4xl font-semibold" data-testid="score-figure">
              {graded ? formatScoreValue(current.scoreRaw) : '—'}
            </p>
            <p className="text-sm text-muted-foreground">{scoreLine}</p>
            {pass && <ToneBadge badge={pass} className="self-start" />}
          </CardContent>
        </Card>
        {/* The tiles keep their own height beside a taller score card. */}
        <div className="grid grid-cols-2 gap-3 self-start sm:grid-cols-4">
          <Tile label="Đúng" value={`${correct}`} unit="câu" />
          <Tile label="Sai" value={`${wrong}`} unit="câu" />
          <Tile label="Chưa chấm" value={`${ungraded}`} unit="câu" />
          <Tile label="Thời gian" value={timeTaken(current.startedAt, current.submittedAt)} />
        </div>
      </div>

      {current.status === 'in_progress' ? (
        <Card>
          <CardHeader>
            <CardTitle>Bài làm đang tiếp tục</CardTitle>
            <CardDescription>
              Lượt thi này vẫn đang diễn ra. Kết quả chỉ hiển thị sau khi bạn nộp bài.
            </CardDescription>
          </CardHeader>
          <CardContent>
            <Button asChild>
              <Link to={`/exams/${encodeURIComponent(current.scheduleId)}/take`}>
                Tiếp tục làm bài
              </Link>
            </Button>
          </CardContent>
        </Card>
      ) : (
        <>
          {questions.length > 0 && (
            <section className="flex flex-col gap-3">
              <h2 className="text-lg font-semibold">Chi tiết từng câu</h2>
              {questions.map((q, i) => (
                <ReviewedCard key={q.questionId} question={q} position={i + 1} />
              ))}
            </section>
          )}
          <RelatedContent attemptId={current.id} />
          {quizAccess && (
            <section className="flex flex-col gap-3">
              <h2 className="text-lg font-semibold">Làm lại bài tập</h2>
              <QuizAccessPanel
                lectureId={quizAccess.lectureId}
                title={quizAccess.quizTitle}
                retake
              />
            </section>
          )}
          <div className="flex flex-wrap gap-2">
            <Button variant="outline" onClick={() => setRequestKind('answers')}>
              Yêu cầu xem đáp án chi tiết
            </Button>
            {/* Offered only once the quiz-access read has settled: until then the attempt may
                still turn out to belong to an in-course quiz, which has its own panel. */}
            {!quiz.isPending && !quizAccess && (
              <Button variant="outline" onClick={() => setRequestKind('retake')}>
                Yêu cầu làm lại bài tập
              </Button>
            )}
          </div>
        </>
      )}
      <RequestDialog kind={requestKind} attempt={current} onClose={() => setRequestKind(null)} />
    </PageContainer>
  );
}

function Tile({ label, value, unit }: { label: string; value: string; unit?: string }) {
  return (
    <div className="flex flex-col gap-1 rounded-lg border p-3">
      <span className="text-xs text-muted-foreground">{label}</span>
      <span className="text-xl font-semibold">
        {value}
        {unit && <span className="ml-1 text-sm font-normal text-muted-foreground">{unit}</span>}
      </span>
    </div>
  );
}

function RelatedContent({ attemptId }: { attemptId: string }) {
  const related = useQuery({
    queryKey: ['exams', 'related-content', attemptId],
    queryFn: ({ signal }) => fetchRelatedContent(attemptId, signal),
  });
  if (related.isPending || related.isError) {
    return (
      <Card>
        <CardHeader>
          <CardTitle>Nội dung liên quan</CardTitle>
        </CardHeader>
        <CardContent>
          {related.isPending ? (
            <p className="flex items-center gap-2 text-sm text-muted-foreground">
              <Spinner /> Đang tải…
            </p>
          ) : (
            <p className="text-sm text-destructive">
              {errorMessage(related.error, 'Không tải được nội dung liên quan.')}
            </p>
          )}
        </CardContent>
      </Card>
    );
  }
  const groups = related.data.tagGroups ?? [];
  if (groups.length === 0) return null;
  return (
    <Card>
      <CardHeader>
        <div className="flex items-start justify-between gap-2">
          <div>
            <CardTitle>Nội dung liên quan</CardTitle>
            <CardDescription>
              Ôn lại theo từng thẻ — sắp xếp từ thẻ bạn làm chưa tốt nhất.
            </CardDescription>
          </div>
          <ReloadButton onReload={() => related.refetch()} loading={related.isFetching} />
        </div>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">
        {groups.map((group) => (
          <div key={group.tagId} className="flex flex-col gap-2">
            <div className="flex flex-wrap items-center gap-2">
              <span
                aria-hidden="true"
                className="size-2.5 rounded-full bg-muted-foreground"
                style={group.color ? { backgroundColor: group.color } : undefined}
              />
              <span className="font-medium">{group.tagName}</span>
              <Badge variant={isWeakTag(group) ? 'destructive' : 'outline'}>
                {group.correctCount}/{group.totalCount} câu · {group.scorePercent}%
              </Badge>
            </div>
            {group.items.length === 0 ? (
              <p className="text-sm text-muted-foreground">
                Chưa có nội dung bạn có quyền truy cập cho thẻ này.
              </p>
            ) : (
              <ul className="flex flex-col gap-1 text-sm">
                {group.items.map((item) => {
                  const place = itemPlace(item);
                  return (
                    <li key={`${item.contentType}:${item.contentId}`} className="flex gap-2">
                      <Badge variant="outline">{CONTENT_TYPE_LABELS[item.contentType]}</Badge>
                      <span dir="auto" className="user-text">
                        {item.title}
                      </span>
                      {place && <span className="text-muted-foreground">{place}</span>}
                    </li>
                  );
                })}
              </ul>
            )}
          </div>
        ))}
      </CardContent>
    </Card>
  );
}

function RequestDialog({
  kind,
  attempt,
  onClose,
}: {
  kind: RequestKind | null;
  attempt: ExamAttempt;
  onClose: () => void;
}) {
  const send = useMutation({
    mutationFn: (which: RequestKind) =>
      which === 'answers' ? requestReview(attempt.id) : requestExtraAttempt(attempt.scheduleId),
    onSuccess: (_data, which) => {
      toast.success(REQUEST_TEXTS[which].success);
      onClose();
    },
    onError: (error) => toast.error(errorMessage(error, 'Gửi yêu cầu thất bại.')),
  });
  const texts = kind ? REQUEST_TEXTS[kind] : null;
  return (
    <Dialog
      open={kind !== null}
      onOpenChange={(open) => {
        if (!open && !send.isPending) onClose();
      }}
    >
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{texts?.title}</DialogTitle>
          <DialogDescription>{texts?.text}</DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button disabled={send.isPending} onClick={() => kind && send.mutate(kind)}>
            {send.isPending && <Spinner />}
            Gửi yêu cầu
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
