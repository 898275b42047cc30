import { memo } from 'react';
import { cn } from '../../core/ui';
import { useAnswerLook, type AnswerLook, type AnswerStore } from './answerStore';

const LOOKS: Record<AnswerLook | 'current', string> = {
  current: 'bg-foreground text-background',
  flagged: 'border-warning bg-warning/20 text-foreground',
  answered: 'bg-primary text-primary-foreground',
  open: 'bg-muted text-muted-foreground',
};

export interface PaletteCellProps {
  store: AnswerStore;
  questionId: string;
  index: number;
  current: boolean;
  onJump: (index: number) => void;
}

export const PaletteCell = memo(function PaletteCell({
  store,
  questionId,
  index,
  current,
  onJump,
}: PaletteCellProps) {
  const look = useAnswerLook(store, questionId);
  return (
    <button
      type="button"
      aria-current={current ? 'step' : undefined}
      onClick={() => onJump(index)}
      className={cn('h-8 rounded-md border text-xs font-medium', LOOKS[current ? 'current' : look])}
    >
      {index + 1}
    </button>
  );
});
