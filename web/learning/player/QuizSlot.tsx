import { QuizAccessPanel } from '../../assessment/quiz-access';
import type { ItemLock } from '../model/types';

export interface QuizSlotProps {
  lectureId: string;
  title?: string | null;
  lock?: ItemLock | null;
  /** Marks the quiz item done once its access turns completed. */
  onCompleted?: () => void;
}

/** The in-course quiz of a lecture: where the learner stands and the way into an attempt. */
export function QuizSlot(props: QuizSlotProps) {
  return <QuizAccessPanel {...props} />;
}
