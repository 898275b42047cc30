import { ListChecks } from 'lucide-react';
import { EmptyPanel } from '../../core/kit';
import type { ItemLock } from '../model/types';

export interface QuizSlotProps {
  lectureId: string;
  title?: string | null;
  lock?: ItemLock | null;
  /** Marks the quiz item done once its access turns completed. */
  onCompleted?: () => void;
}

/**
 * Where the in-course quiz access panel goes (with retake off). Until that panel exists the
 * learner sees what the quiz is and that it is on its way.
 */
export function QuizSlot({ title }: QuizSlotProps) {
  return (
    <EmptyPanel
      icon={ListChecks}
      title={title || 'Bài kiểm tra trong khoá'}
      description="Đang được xây dựng"
      className="aspect-video"
    />
  );
}
