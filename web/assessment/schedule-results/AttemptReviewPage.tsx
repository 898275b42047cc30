import { useState, type ReactNode } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useParams } from 'react-router';
import { errorMessage } from '../../core/api';
import type { AttemptReview } from '../../core/contract/scheduleResults';
import { formatDateTime, MISSING } from '../../core/dates';
import {
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import {
  Button,
  Card,
  CardContent,
  CardHeader,
  CardTitle,
  Input,
  Label,
  toast,
} from '../../core/ui';
import {
  ATTEMPT_STATUS_BADGES,
  ToneBadge,
  formatAttemptScore,
  formatScorePercent,
  passBadge,
} from '../model';
import { ReviewedCard } from '../results/ReviewedCard';
import { fetchAttemptReview, fetchResults, gradeQuestion, resultKeys } from './api';
import { offersGrading, parseGrade, tagScoreLine } from './rules';

export function AttemptReviewPage() {
  const { id: scheduleId = '', attemptId = '' } = useParams();
  const review = useQuery({
    queryKey: resultKeys.attempt(attemptId),
    queryFn: ({ signal }) => fetchAttemptReview(attemptId, signal),
  });
  // The schedule's attempt list names its learners; the attempt itself carries only an id.
  const results = useQuery({
    queryKey: resultKeys.results(scheduleId),
    queryFn: ({ signal }) => fetchResults(scheduleId, signal),
  });
  const name = results.data?.attempts.find((a) => a.id === attemptId)?.studentName;
  const attempt = review.data?.attempt;
  const when = !attempt
    ? undefined
    : attempt.submittedAt
      ? `Nộp lúc ${formatDateTime(attempt.submittedAt)}`
      : `Bắt đầu lúc ${formatDateTime(attempt.startedAt)}`;

  const header = (
    <PageHeader
      title={name || 'Chi tiết bài làm'}
      description={when}
      back={{
        label: 'Kết quả',
        to: `/admin/exam-schedules/${encodeURIComponent(scheduleId)}/results`,
      }}
      actions={<ReloadButton onReload={() => review.refetch()} loading={review.isFetching} />}
    />
  );

  let body: ReactNode;
  if (review.isPending) body = <LoadingPanel />;
  else if (review.isError)
    body = (
      <ErrorPanel
        message={errorMessage(review.error, 'Không tải được bài làm.')}
        onRetry={() => void review.refetch()}
      />
    );
  else body = <ReviewBody review={review.data} scheduleId={scheduleId} />;

  return (
    <PageContainer className="flex flex-col gap-6">
      {header}
      {body}
    </PageContainer>
  );
}

function ReviewBody({ review, scheduleId }: { review: AttemptReview; scheduleId: string }) {
  const { attempt, questions, tagScores } = review;
  const canGrade = useCanEditOrg();
  const pass = passBadge(attempt.passed);
  const facts: [string, ReactNode][] = [
    ['Điểm', formatAttemptScore(attempt.scoreRaw)],
    ['Phần trăm', formatScorePercent(attempt.scorePercent)],
    ['Đạt', pass ? pass.label : MISSING],
    ['Bắt đầu', formatDateTime(attempt.startedAt)],
    ['Nộp bài', formatDateTime(attempt.submittedAt)],
  ];
  return (
    <>
      <Card>
        <CardHeader>
          <div className="flex items-center justify-between gap-2">
            <CardTitle>Tổng quan bài làm</CardTitle>
            <ToneBadge badge={ATTEMPT_STATUS_BADGES[attempt.status]} />
          </div>
        </CardHeader>
        <CardContent>
          <dl className="grid grid-cols-2 gap-3 sm:grid-cols-5">
            {facts.map(([label, value]) => (
              <div key={label} className="flex flex-col gap-1">
                <dt className="text-xs text-muted-foreground">{label}</dt>
                <dd className="font-semibold tabular-nums" data-testid={`fact-${label}`}>
                  {value}
                </dd>
              </div>
            ))}
          </dl>
        </CardContent>
      </Card>

      {tagScores.length > 0 && (
        <Card>
          <CardHeader>
            <CardTitle>Phân tích theo kỹ năng</CardTitle>
          </CardHeader>
          <CardContent>
            <ul className="flex flex-col gap-2 text-sm">
              {tagScores.map((tag) => (
                <li key={tag.id} className="flex flex-wrap justify-between gap-2">
                  <span dir="auto" className="user-text font-medium">
                    {tag.tagName}
                  </span>
                  <span className="text-muted-foreground tabular-nums">{tagScoreLine(tag)}</span>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
      )}

      {questions.length === 0 ? (
        <EmptyPanel
          title="Chưa có câu hỏi nào trong bài làm"
          description="Câu trả lời của học viên sẽ xuất hiện tại đây."
        />
      ) : (
        <section className="flex flex-col gap-3" aria-label="Câu hỏi trong bài làm">
          {questions.map((q, i) => (
            <ReviewedCard
              key={q.questionId}
              question={q}
              position={i + 1}
              answerCaption="Trả lời của học viên"
            >
              {canGrade && offersGrading(q, attempt.status) && (
                <GradeBox
                  attemptId={attempt.id}
                  questionId={q.questionId}
                  scheduleId={scheduleId}
                />
              )}
            </ReviewedCard>
          ))}
        </section>
      )}
    </>
  );
}

function GradeBox({
  attemptId,
  questionId,
  scheduleId,
}: {
  attemptId: string;
  questionId: string;
  scheduleId: string;
}) {
  const client = useQueryClient();
  const [text, setText] = useState('');
  const score = parseGrade(text);
  const inputId = `grade-${questionId}`;
  const grade = useMutation({
    mutationFn: (value: number) => gradeQuestion(attemptId, questionId, value),
    onSuccess: async () => {
      toast.success('Đã chấm điểm câu hỏi.');
      await Promise.all([
        client.invalidateQueries({ queryKey: resultKeys.attempt(attemptId) }),
        client.invalidateQueries({ queryKey: resultKeys.results(scheduleId) }),
        // The learner's own screens read the same attempt under their keys.
        client.invalidateQueries({ queryKey: ['exams'] }),
      ]);
    },
    onError: (error) => toast.error(errorMessage(error, 'Chấm điểm thất bại.')),
    onSettled: () => setText(''),
  });
  const send = () => {
    if (score !== null && !grade.isPending) grade.mutate(score);
  };
  return (
    <div className="flex flex-col gap-2 rounded-md border border-dashed p-3">
      <Label htmlFor={inputId}>Chấm điểm câu này</Label>
      <div className="flex flex-wrap items-center gap-2">
        <Input
          id={inputId}
          type="number"
          inputMode="decimal"
          min={0}
          max={10}
          step={0.5}
          placeholder="0-10"
          aria-label="Điểm câu hỏi"
          className="w-28"
          value={text}
          disabled={grade.isPending}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              send();
            }
          }}
        />
        <Button disabled={score === null} loading={grade.isPending} onClick={send}>
          {grade.isPending ? 'Đang chấm…' : 'Lưu điểm'}
        </Button>
      </div>
    </div>
  );
}
