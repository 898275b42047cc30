import { useQuery } from '@tanstack/react-query';
import { Check, GripVertical } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { ReorderRowState } from '../../core/kit/ReorderList';
import { queryKeys } from '../../core/query';
import { Badge, Button, Skeleton, cn } from '../../core/ui';
import { ErrorPanel } from '../../core/kit';
import { QUESTION_TYPE_LABELS, QuestionMediaList, type Question } from '../model';
import { fetchBankQuestion } from './bank';

/** One question of the test: grip, number, bank text and type, and its details when expanded. */
export function QuestionRow({
  number,
  questionId,
  bankEntry,
  expanded,
  canEdit,
  reorder,
  onRemove,
}: {
  number: number;
  questionId: string;
  bankEntry: Question | undefined;
  expanded: boolean;
  canEdit: boolean;
  reorder: ReorderRowState | null;
  onRemove: () => void;
}) {
  return (
    <div
      className={cn(
        'flex flex-col gap-2 rounded-md border bg-card p-3',
        reorder?.dragging && 'shadow-md',
      )}
    >
      <div className="flex items-start gap-2">
        {reorder && canEdit && (
          <span
            {...reorder.handleProps}
            className="mt-0.5 cursor-grab rounded text-muted-foreground focus-visible:outline-2 focus-visible:outline-ring"
          >
            <GripVertical className="size-4" aria-hidden="true" />
          </span>
        )}
        <span className="shrink-0 text-sm font-medium">Câu {number}</span>
        <p
          className={cn('min-w-0 flex-1 text-sm', !expanded && 'truncate')}
          title={bankEntry?.content}
        >
          {bankEntry?.content || '—'}
        </p>
        {bankEntry && (
          <Badge variant="secondary" className="shrink-0">
            {QUESTION_TYPE_LABELS[bankEntry.type]}
          </Badge>
        )}
        {canEdit && (
          <Button size="sm" variant="ghost" className="h-7 shrink-0" onClick={onRemove}>
            Gỡ
          </Button>
        )}
      </div>
      {expanded && <QuestionDetails questionId={questionId} />}
    </div>
  );
}

function QuestionDetails({ questionId }: { questionId: string }) {
  const question = useQuery({
    queryKey: queryKeys.tests.bankQuestion(questionId),
    queryFn: ({ signal }) => fetchBankQuestion(questionId, signal),
  });
  if (question.isPending) {
    return (
      <div className="grid gap-2 pl-6" aria-busy="true">
        <Skeleton className="h-4 w-2/3" />
        <Skeleton className="h-4 w-1/2" />
      </div>
    );
  }
  if (question.isError) {
    return (
      <ErrorPanel
        className="py-4"
        message={errorMessage(question.error, 'Không tải được câu hỏi.')}
        onRetry={() => void question.refetch()}
      />
    );
  }
  const q = question.data;
  const correct = new Set(q.answerData?.correctKeys ?? []);
  const options = [...(q.answers ?? [])].sort((a, b) => a.position - b.position);
  return (
    <div className="grid gap-3 pl-6 text-sm">
      <QuestionMediaList media={q.media ?? []} />
      {options.length > 0 && (
        <ul className="grid gap-1.5">
          {options.map((option) => {
            const isCorrect = correct.has(option.optionKey);
            return (
              <li
                key={option.id}
                className={cn(
                  'flex items-center gap-2 rounded-md px-2 py-1',
                  isCorrect && 'bg-success/10 text-success',
                )}
              >
                <span className="flex size-6 shrink-0 items-center justify-center rounded-full border text-xs font-medium">
                  {option.optionKey}
                </span>
                <span className="min-w-0 flex-1">{option.content}</span>
                {isCorrect && <Check className="size-4" aria-label="Đáp án đúng" role="img" />}
              </li>
            );
          })}
        </ul>
      )}
      {q.explanation && (
        <div>
          <p className="font-medium">Giải thích</p>
          <p className="whitespace-pre-line text-muted-foreground">{q.explanation}</p>
        </div>
      )}
      {options.length === 0 && !q.explanation && (
        <p className="text-muted-foreground">
          Không có đáp án trắc nghiệm hoặc giải thích cho câu hỏi này.
        </p>
      )}
    </div>
  );
}
