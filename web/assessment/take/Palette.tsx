import { cn } from '../../core/ui';
import { isAnswered, type AttemptQuestion, type LocalAnswer } from '../model';

export interface PaletteProps {
  questions: readonly AttemptQuestion[];
  answers: Readonly<Record<string, LocalAnswer>>;
  current: number;
  onJump: (index: number) => void;
}

export function Palette({ questions, answers, current, onJump }: PaletteProps) {
  let answered = 0;
  let flagged = 0;
  for (const q of questions) {
    const answer = answers[q.questionId];
    if (answer && isAnswered(answer)) answered += 1;
    if (answer?.flagged) flagged += 1;
  }
  return (
    <aside className="hidden w-72 shrink-0 flex-col gap-3 lg:flex" aria-label="Danh sách câu hỏi">
      <div>
        <h2 className="font-medium">Danh sách câu hỏi</h2>
        <p className="text-xs text-muted-foreground">Nhấn để chuyển tới câu hỏi</p>
      </div>
      <div className="grid grid-cols-6 gap-1.5">
        {questions.map((q, index) => {
          const answer = answers[q.questionId];
          const look =
            index === current
              ? 'bg-foreground text-background'
              : answer?.flagged
                ? 'border-warning bg-warning/20 text-foreground'
                : answer && isAnswered(answer)
                  ? 'bg-primary text-primary-foreground'
                  : 'bg-muted text-muted-foreground';
          return (
            <button
              key={q.questionId}
              type="button"
              aria-current={index === current ? 'step' : undefined}
              onClick={() => onJump(index)}
              className={cn('h-8 rounded-md border text-xs font-medium', look)}
            >
              {index + 1}
            </button>
          );
        })}
      </div>
      <ul className="flex flex-col gap-1 text-xs text-muted-foreground">
        <li>Đã trả lời ({answered})</li>
        <li>Xem lại ({flagged})</li>
        <li>Chưa làm ({questions.length - answered})</li>
      </ul>
    </aside>
  );
}
