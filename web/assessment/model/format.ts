import { MISSING } from '../../core/dates';

export type BadgeTone = 'success' | 'danger' | 'warning' | 'info' | 'neutral' | 'outline';

export interface ToneBadge {
  label: string;
  tone: BadgeTone;
}

function isNumber(value: number | null | undefined): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

/** One decimal on the 0–10 scale, or "—". */
export function formatScoreValue(value: number | null | undefined): string {
  return isNumber(value) ? value.toFixed(1) : MISSING;
}

/** An attempt's score: "7.5/10". */
export function formatAttemptScore(value: number | null | undefined): string {
  return isNumber(value) ? `${value.toFixed(1)}/10` : MISSING;
}

/** A question's score: "2.5/10 điểm". */
export function formatQuestionScore(value: number | null | undefined): string {
  return isNumber(value) ? `${value.toFixed(1)}/10 điểm` : MISSING;
}

export function formatScorePercent(value: number | null | undefined): string {
  return isNumber(value) ? `${Math.round(value)}%` : MISSING;
}

/** "Đạt" / "Chưa đạt"; nothing when the decision is not made. */
export function passBadge(passed: boolean | null | undefined): ToneBadge | null {
  if (passed === true) return { label: 'Đạt', tone: 'success' };
  if (passed === false) return { label: 'Chưa đạt', tone: 'danger' };
  return null;
}

export function correctnessBadge(isCorrect: boolean | null | undefined): ToneBadge {
  if (isCorrect === true) return { label: 'Đúng', tone: 'success' };
  if (isCorrect === false) return { label: 'Sai', tone: 'danger' };
  return { label: 'Chưa chấm', tone: 'outline' };
}

export type AttemptStatus = 'in_progress' | 'submitted' | 'graded';

export const ATTEMPT_STATUS_BADGES: Readonly<Record<AttemptStatus, ToneBadge>> = {
  in_progress: { label: 'Đang làm', tone: 'warning' },
  submitted: { label: 'Đã nộp', tone: 'info' },
  graded: { label: 'Đã chấm', tone: 'success' },
};

export function questionStatusBadge(status: 'draft' | 'published'): ToneBadge {
  return status === 'published'
    ? { label: 'Đã xuất bản', tone: 'success' }
    : { label: 'Nháp', tone: 'neutral' };
}

/** Difficulty as lists show it ("3/5"), as the editor offers it ("Mức 3"), as pickers show it. */
export const difficultyText = (n: number) => `${n}/5`;
export const difficultyOption = (n: number) => `Mức ${n}`;
export const difficultyPickerText = (n: number) => `Độ khó ${n}/5`;
