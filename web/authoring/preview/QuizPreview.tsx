import { useQuery } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import { questionById } from '../../core/contract/questions';
import { testQuestions } from '../../core/contract/tests';
import { EmptyPanel, ErrorPanel } from '../../core/kit';
import { Badge, Skeleton } from '../../core/ui';
import { QUESTION_TYPE_LABELS } from '../../assessment/model/types';
import { previewKeys } from './keys';
import { withinLimit } from './limit';

/** The letter an answer is shown with: A for position 0. */
export const answerLetter = (position: number) => String.fromCharCode(65 + position);

async function loadQuiz(quizId: string, signal: AbortSignal) {
  const refs = await withinLimit(
    (limited) => call(testQuestions, { params: { testId: quizId }, signal: limited }),
    signal,
  );
  const ordered = [...refs].sort((a, b) => a.position - b.position);
  return Promise.all(
    ordered.map((ref) =>
      withinLimit(
        (limited) =>
          call(questionById, { params: { questionId: ref.questionId }, signal: limited }),
        signal,
      ),
    ),
  );
}

/** The quiz's questions and answers as learners read them; the key is not revealed. */
export function QuizPreview({
  quizId,
  quizTitle,
  compact,
}: {
  quizId: string;
  quizTitle?: string | null;
  compact?: boolean;
}) {
  const quiz = useQuery({
    queryKey: previewKeys.quiz(quizId),
    queryFn: ({ signal }) => loadQuiz(quizId, signal),
    retry: false,
  });

  if (quiz.isPending) {
    return (
      <div role="status" aria-label="Đang tải" className="flex flex-col gap-3">
        {[0, 1, 2, 3].map((row) => (
          <Skeleton key={row} className="h-16 w-full" />
        ))}
      </div>
    );
  }
  if (quiz.isError) {
    return (
      <ErrorPanel
        message={errorMessage(quiz.error, 'Không tải được bài kiểm tra.')}
        onRetry={() => void quiz.refetch()}
      />
    );
  }
  if (quiz.data.length === 0) {
    return (
      <EmptyPanel
        title="Đề kiểm tra chưa có câu hỏi"
        description={!compact && quizTitle ? quizTitle : undefined}
      />
    );
  }
  return (
    <ol className="flex flex-col gap-4">
      {quiz.data.map((question, index) => (
        <li key={question.id} className="flex flex-col gap-2 rounded-lg border p-4">
          <div className="flex items-start gap-2">
            <p className="user-text min-w-0 flex-1 whitespace-pre-wrap" dir="auto">
              <span className="font-semibold">Câu {index + 1}.</span> {question.content}
            </p>
            {!compact && <Badge variant="secondary">{QUESTION_TYPE_LABELS[question.type]}</Badge>}
          </div>
          {(question.answers?.length ?? 0) > 0 && (
            <ul className="flex flex-col gap-1 text-sm">
              {[...(question.answers ?? [])]
                .sort((a, b) => a.position - b.position)
                .map((answer) => (
                  <li key={answer.id} className="flex gap-2">
                    <span className="font-medium">{answerLetter(answer.position)}.</span>
                    <span className="user-text whitespace-pre-wrap" dir="auto">
                      {answer.content}
                    </span>
                  </li>
                ))}
            </ul>
          )}
        </li>
      ))}
    </ol>
  );
}
