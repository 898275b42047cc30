import type { ReactNode } from 'react';
import { Card, CardContent, CardHeader, CardTitle } from '../../core/ui';
import {
  AnswerView,
  EXAM_QUESTION_TYPE_LABELS,
  QuestionMediaList,
  ToneBadge,
  correctnessBadge,
  formatQuestionScore,
  type ReviewedQuestion,
} from '../model';

/**
 * One question of a handed-in attempt with the learner's answer. The learner reads it as their own
 * answer; staff read the same card about a learner, with room below for their own tools.
 */
export function ReviewedCard({
  question,
  position,
  answerCaption = 'Trả lời của bạn',
  children,
}: {
  question: ReviewedQuestion;
  position: number;
  answerCaption?: string;
  children?: ReactNode;
}) {
  return (
    <Card>
      <CardHeader>
        <div className="flex flex-wrap items-center gap-2">
          <CardTitle className="text-base">
            Câu {position} · {EXAM_QUESTION_TYPE_LABELS[question.type]}
          </CardTitle>
          <ToneBadge badge={correctnessBadge(question.isCorrect)} />
          {question.score !== null && (
            <span className="text-sm text-muted-foreground">
              {formatQuestionScore(question.score)}
            </span>
          )}
        </div>
      </CardHeader>
      <CardContent className="flex flex-col gap-3">
        <p dir="auto" className="user-text whitespace-pre-wrap">
          {question.content}
        </p>
        <QuestionMediaList media={question.media} compact />
        <div className="rounded-md bg-muted p-3">
          <p className="mb-1 text-xs font-medium text-muted-foreground">{answerCaption}</p>
          <AnswerView
            type={question.type}
            options={question.options}
            answer={question.answerJson}
          />
        </div>
        {children}
      </CardContent>
    </Card>
  );
}
