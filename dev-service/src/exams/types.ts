/** Question bank, tests, exam schedules and learners' attempts. */
import { questionType } from '../../../web/core/contract/exams.js';

// One list of question types, the one the page and the stand-in exchange.
export const QUESTION_TYPES = questionType.options;
export type QuestionType = (typeof QUESTION_TYPES)[number];

export interface QuestionOption {
  id: string;
  optionKey: string;
  content: string;
  position: number;
}

export interface QuestionMedia {
  id: string;
  mediaId: string;
  mediaType: 'image' | 'video' | 'document';
}

export interface BankQuestion {
  id: string;
  orgId: string;
  type: QuestionType;
  content: string;
  explanation: string | null;
  difficulty: number;
  isPublic: boolean;
  status: 'draft' | 'published';
  /** For `ordering` the list order is the correct order; for `fill_in` every option is one accepted spelling. */
  answers: QuestionOption[];
  correctKeys: string[];
  media: QuestionMedia[];
  tagIds: string[];
  createdBy: string | null;
  updatedAt: number;
}

export type TestType = 'entrance' | 'quiz' | 'midterm' | 'final';

export interface TestQuestionRef {
  questionId: string;
  position: number;
}

export interface TestPart {
  /** Integers, as the authoring side numbers parts. */
  id: number;
  name: string | null;
  position: number;
  questions: TestQuestionRef[];
}

/** Either a flat list of questions or parts, never both. */
export interface Test {
  id: string;
  orgId: string;
  name: string;
  type: TestType;
  description: string | null;
  status: 'draft' | 'published';
  questions: TestQuestionRef[];
  parts: TestPart[];
  updatedAt: number;
}

export type ScheduleType = 'centralized' | 'in_course';

export interface ExamSchedule {
  id: string;
  orgId: string;
  testId: string;
  type: ScheduleType;
  startAt: number | null;
  endAt: number | null;
  /** Null: unlimited. */
  durationMin: number | null;
  attemptLimit: number;
  /** 0–10; null: no pass mark. */
  passScore: number | null;
  shuffleQuestions: boolean;
  isPublic: boolean;
  classId: string | null;
  courseId: string | null;
  studentId: string | null;
  /** Learners the schedule is assigned to (centralized schedules). */
  assignedUserIds: string[];
  reminderLeadMinutes: number[];
  createdAt: number;
}

export type AttemptStatus = 'in_progress' | 'submitted' | 'graded';

export interface SavedAnswer {
  selectedKeys: string[];
  answerText: string | null;
  savedAt: number;
}

export interface QuestionGrade {
  /** 0–10. */
  score: number;
  isCorrect: boolean;
  /** Staff who graded by hand; null for automatic grades. */
  gradedBy: string | null;
}

export interface ExamAttempt {
  id: string;
  scheduleId: string;
  userId: string;
  status: AttemptStatus;
  startedAt: number;
  submittedAt: number | null;
  /** The learner's question order, fixed at the start. */
  questionIds: string[];
  /** Option keys in the order shown to this learner (shuffled for `ordering`). */
  optionOrder: Record<string, string[]>;
  answers: Map<string, SavedAnswer>;
  grades: Map<string, QuestionGrade>;
  scoreRaw: number | null;
  scorePercent: number | null;
  passed: boolean | null;
  /** The quiz window this attempt used, for in-course schedules. */
  quizRequestId: string | null;
}

export interface ExtraAttemptGrant {
  id: string;
  scheduleId: string;
  studentId: string;
  createdAt: number;
}

export type RequestDecision = 'pending' | 'approved' | 'denied';

export interface ExamAttemptRequest {
  id: string;
  scheduleId: string;
  userId: string;
  status: RequestDecision;
  createdAt: number;
}

export interface AnswerReviewRequest {
  id: string;
  attemptId: string;
  studentId: string;
  type: 'review' | 'regrade' | 'other';
  status: RequestDecision;
  createdAt: number;
}
