// Rules of the staff results screens that do not depend on React.
import type { AttemptStatus } from '../model';
import type { ResultsSummary, StaffAttempt, TagScore } from '../../core/contract/scheduleResults';
import { MISSING } from '../../core/dates';

export type StatusFilter = 'all' | AttemptStatus;

export const filterByStatus = (attempts: readonly StaffAttempt[], status: StatusFilter) =>
  status === 'all' ? [...attempts] : attempts.filter((a) => a.status === status);

/** The four tiles above the attempt list; an absent summary reads as nothing sat yet. */
export function summaryTiles(summary: ResultsSummary | undefined) {
  return [
    { label: 'Số lượt làm', value: String(summary?.attempts ?? 0) },
    { label: 'Đã nộp bài', value: String(summary?.submitted ?? 0) },
    {
      label: 'Điểm trung bình',
      value:
        summary?.averageScore === null || summary?.averageScore === undefined
          ? MISSING
          : summary.averageScore.toFixed(1),
    },
    { label: 'Đạt yêu cầu', value: String(summary?.passCount ?? 0) },
  ];
}

export const learnerLabel = (attempt: Pick<StaffAttempt, 'studentName' | 'studentId'>) =>
  attempt.studentName || attempt.studentId;

export const percentText = (value: number | null | undefined) =>
  value === null || value === undefined || !Number.isFinite(value) ? MISSING : `${value}%`;

export const tagScoreLine = (tag: Pick<TagScore, 'correctCount' | 'totalCount' | 'scorePercent'>) =>
  `${tag.correctCount}/${tag.totalCount} câu · ${percentText(tag.scorePercent)}`;

/**
 * A grader's score as typed: a number from 0 to 10, else null. An empty box is no score (Number('')
 * would read it as 0), and a comma is the Vietnamese decimal mark.
 */
export function parseGrade(text: string): number | null {
  const trimmed = text.trim().replace(',', '.');
  if (trimmed === '' || !/^\d+(\.\d+)?$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return value >= 0 && value <= 10 ? value : null;
}

/**
 * Hand grading is offered on an essay that has no grade yet, in an attempt already handed in: the
 * learner may still change an answer while the attempt runs, so the service refuses it then.
 */
export const offersGrading = (
  question: { type: string; isCorrect: boolean | null },
  status: AttemptStatus,
) => question.type === 'essay' && question.isCorrect === null && status === 'submitted';
