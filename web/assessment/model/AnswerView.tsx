import { answerDisplay, NO_ANSWER_TEXT } from './answers';
import type { AttemptAnswer, DeliveredOption, QuestionType } from './types';

export interface AnswerViewProps {
  type: QuestionType;
  options: readonly DeliveredOption[];
  answer: AttemptAnswer | null | undefined;
  className?: string;
}

/** A learner's saved answer as a result or grading screen shows it. */
export function AnswerView({ type, options, answer, className }: AnswerViewProps) {
  const display = answerDisplay(type, options, answer);
  switch (display.kind) {
    case 'none':
      return <p className={`text-sm text-muted-foreground ${className ?? ''}`}>{NO_ANSWER_TEXT}</p>;
    case 'text':
      return (
        <p dir="auto" className={`user-text text-sm whitespace-pre-wrap ${className ?? ''}`}>
          {display.text}
        </p>
      );
    case 'sequence':
      return (
        <p className={`user-text text-sm ${className ?? ''}`}>
          {display.items.map((item, index) => (
            <span key={index}>
              {index > 0 && ' → '}
              <bdi>{item}</bdi>
            </span>
          ))}
        </p>
      );
    case 'list':
      return (
        <ul className={`list-disc pl-5 text-sm ${className ?? ''}`}>
          {display.items.map((item, index) => (
            <li key={index} dir="auto" className="user-text">
              {item}
            </li>
          ))}
        </ul>
      );
  }
}
