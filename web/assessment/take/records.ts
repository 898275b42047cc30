// The attempt records as this screen reads them from the service.

export type AttemptStatus = 'in_progress' | 'submitted' | 'graded';

export interface ExamAttempt {
  id: string;
  scheduleId: string;
  studentId?: string;
  status: AttemptStatus;
  startedAt: string;
  submittedAt: string | null;
  scoreRaw: number | null;
  scorePercent: number | null;
  passed: boolean | null;
}

export interface ExamScheduleHead {
  id: string;
  testName: string;
  startAt?: string | null;
  endAt: string | null;
  durationMin: number | null;
  attemptLimit?: number;
}

export interface AttemptOption {
  optionKey: string;
  content: string;
}

export interface AttemptMedia {
  mediaId: string;
  mediaType: 'image' | 'video' | 'document';
}

export interface SavedAnswer {
  selectedKeys?: string[] | null;
  answerText?: string | null;
}

export type TakeQuestionType =
  'single_choice' | 'multi_choice' | 'true_false' | 'ordering' | 'fill_in' | 'essay';

export interface AttemptQuestion {
  questionId: string;
  type: TakeQuestionType;
  content: string;
  media?: AttemptMedia[];
  options: AttemptOption[];
  answerJson: SavedAnswer | null;
}

export interface AttemptSheet {
  attempt: ExamAttempt;
  questions: AttemptQuestion[];
}

/** What one save sends besides the question id. */
export interface AnswerPayload {
  selectedKeys: string[];
  answerText?: string;
}

export const FLAG_KEY = '_flagged';
export const TEXT_TYPES: readonly TakeQuestionType[] = ['fill_in', 'essay'];

/** Labels on the exam and result screens. */
export const EXAM_TYPE_LABELS: Readonly<Record<TakeQuestionType, string>> = {
  single_choice: 'Một đáp án',
  multi_choice: 'Nhiều đáp án',
  true_false: 'Đúng / Sai',
  ordering: 'Sắp xếp',
  fill_in: 'Điền khuyết',
  essay: 'Tự luận',
};
