import { memo } from 'react';
import type { AttemptQuestion } from '../model';
import { useAnswerCounts, type AnswerStore } from './answerStore';
import { PaletteCell } from './PaletteCell';

export interface PaletteProps {
  questions: readonly AttemptQuestion[];
  store: AnswerStore;
  current: number;
  /** Kept stable by the caller: every cell holds it. */
  onJump: (index: number) => void;
}

/** Each cell follows its own question, so an answer renders one cell and the legend. */
export const Palette = memo(function Palette({ questions, store, current, onJump }: PaletteProps) {
  return (
    // Contained: a cell or the legend changing lays out the palette alone, not the page.
    <aside
      className="hidden w-72 shrink-0 flex-col gap-3 [contain:layout_style] lg:flex"
      aria-label="Danh sách câu hỏi"
    >
      <div>
        <h2 className="font-medium">Danh sách câu hỏi</h2>
        <p className="text-xs text-muted-foreground">Nhấn để chuyển tới câu hỏi</p>
      </div>
      <div className="grid grid-cols-6 gap-1.5">
        {questions.map((q, index) => (
          <PaletteCell
            key={q.questionId}
            store={store}
            questionId={q.questionId}
            index={index}
            current={index === current}
            onJump={onJump}
          />
        ))}
      </div>
      <Legend store={store} total={questions.length} />
    </aside>
  );
});

function Legend({ store, total }: { store: AnswerStore; total: number }) {
  const { answered, flagged } = useAnswerCounts(store);
  return (
    <ul className="flex flex-col gap-1 text-xs text-muted-foreground">
      <li>Đã trả lời ({answered})</li>
      <li>Xem lại ({flagged})</li>
      <li>Chưa làm ({total - answered})</li>
    </ul>
  );
}
