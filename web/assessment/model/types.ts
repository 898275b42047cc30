import type { z } from 'zod/mini';
import type * as exams from '../../core/contract/exams';

// The records in which a question travels: in the bank, handed to a learner during an attempt,
// and returned with a result. Correctness never reaches the learner's records.

export const QUESTION_TYPES = [
  'single_choice',
  'multi_choice',
  'true_false',
  'ordering',
  'fill_in',
  'essay',
] as const;

export type QuestionType = (typeof QUESTION_TYPES)[number];

/** Labels on the bank, editor, picker and question-group screens. */
export const QUESTION_TYPE_LABELS: Readonly<Record<QuestionType, string>> = {
  single_choice: 'Một đáp án',
  multi_choice: 'Nhiều đáp án',
  true_false: 'Đúng/Sai',
  ordering: 'Sắp xếp',
  fill_in: 'Điền khuyết',
  essay: 'Tự luận',
};

/** Labels on the exam-taking screen, the learner's result and the grader's attempt view. */
export const EXAM_QUESTION_TYPE_LABELS: Readonly<Record<QuestionType, string>> = {
  ...QUESTION_TYPE_LABELS,
  true_false: 'Đúng / Sai',
};

export function isQuestionType(value: unknown): value is QuestionType {
  return typeof value === 'string' && (QUESTION_TYPES as readonly string[]).includes(value);
}

/** Types whose answer is typed text rather than chosen keys. */
export function isTextType(type: QuestionType): type is 'fill_in' | 'essay' {
  return type === 'fill_in' || type === 'essay';
}

export type QuestionStatus = 'draft' | 'published';

export const QUESTION_STATUS_LABELS: Readonly<Record<QuestionStatus, string>> = {
  draft: 'Nháp',
  published: 'Đã xuất bản',
};

export const DIFFICULTY_LEVELS = [1, 2, 3, 4, 5] as const;
export const DEFAULT_DIFFICULTY = 3;

export type MediaType = 'image' | 'video' | 'document';

export const MEDIA_TYPE_LABELS: Readonly<Record<MediaType, string>> = {
  image: 'Hình ảnh',
  video: 'Video',
  document: 'Tài liệu (PDF)',
};

export interface QuestionOption {
  id: string;
  optionKey: string;
  content: string;
  /** 0-based place in the question's option list. */
  position: number;
}

export interface QuestionMedia {
  /** The attachment itself; used to detach it. */
  id: string;
  /** The media-library item. */
  mediaId: string;
  mediaType: MediaType;
}

/** A bank question; list entries carry only some of the fields. */
export interface Question {
  id: string;
  type: QuestionType;
  content: string;
  explanation?: string | null;
  difficulty: number;
  isPublic?: boolean;
  status: QuestionStatus;
  answers?: QuestionOption[];
  answerData?: { correctKeys?: string[] } | null;
  media?: QuestionMedia[];
  tagIds?: string[];
}

export interface QuestionInputAnswer {
  key: string;
  content: string;
  correct: boolean;
}

/** The body of POST `/questions` and PATCH `/questions/{id}`. */
export interface QuestionInput {
  type: QuestionType;
  content: string;
  difficulty: number;
  explanation?: string;
  isPublic: boolean;
  answers: QuestionInputAnswer[];
  status?: QuestionStatus;
}

/** An attachment as handed out with an attempt or a result. */
export type AttachedMedia = z.infer<typeof exams.attachedMedia>;
/** One option as a learner sees it: no correctness. */
export type DeliveredOption = z.infer<typeof exams.deliveredOption>;
/** A learner's answer to one question, as saved with the attempt. */
export type AttemptAnswer = z.infer<typeof exams.attemptAnswer>;
export type AttemptQuestion = z.infer<typeof exams.attemptQuestion>;
export type ReviewedQuestion = z.infer<typeof exams.reviewedQuestion>;
