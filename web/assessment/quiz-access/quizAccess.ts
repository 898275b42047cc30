import type { z } from 'zod/mini';
import type { quizAccess } from '../../core/contract/quizAccess';
import { compactDuration } from '../../learning/model/format';
import type { ItemLock } from '../../learning/model/types';

export type QuizAccess = z.infer<typeof quizAccess>;

export const quizAccessKey = (lectureId: string) => ['learning', 'quiz-access', lectureId] as const;
export const quizAccessByScheduleKey = (scheduleId: string) =>
  ['learning', 'quiz-access-by-schedule', scheduleId] as const;

/** Compact time left until `moment`; null when unreadable or already reached. */
export function remainingUntil(moment: string | null | undefined, now: number): string | null {
  if (!moment) return null;
  const at = Date.parse(moment);
  if (Number.isNaN(at) || at - now <= 0) return null;
  return compactDuration((at - now) / 1000);
}

export type QuizView =
  | { kind: 'open'; remaining: string; scheduleId: string }
  | { kind: 'awaiting' }
  | { kind: 'passed'; byTeacher: boolean }
  | { kind: 'exhausted'; allowed: number }
  | { kind: 'cooldown'; remaining: string | null }
  | { kind: 'denied' }
  | { kind: 'request' };

/** Where the learner stands; the first rule that matches wins. */
export function quizView(
  access: QuizAccess,
  lock: ItemLock | null | undefined,
  now: number,
): QuizView {
  const windowLeft = remainingUntil(access.windowEnd, now);
  if (access.status === 'window_open' && windowLeft && access.scheduleId) {
    return { kind: 'open', remaining: windowLeft, scheduleId: access.scheduleId };
  }
  if (access.reason === 'awaiting_owner') return { kind: 'awaiting' };
  if (lock?.done && access.reason !== 'window_open') {
    return { kind: 'passed', byTeacher: lock.state === 'done_by_teacher' };
  }
  if (lock?.state === 'exhausted' && access.reason !== 'cooldown') {
    return { kind: 'exhausted', allowed: lock.attempts?.allowed ?? access.autoApproveLimit };
  }
  if (access.reason === 'cooldown') {
    return { kind: 'cooldown', remaining: remainingUntil(access.cooldownUntil, now) };
  }
  if (access.status === 'denied') return { kind: 'denied' };
  return { kind: 'request' };
}

export function resolutionBadge(resolution: string | null | undefined): string | null {
  if (resolution === 'marked_passed') return 'Giảng viên đã đánh dấu bạn đạt quiz này';
  if (resolution === 'unlocked_next') return 'Giảng viên đã mở bài tiếp theo cho bạn';
  return null;
}

/** "Đã yêu cầu 3 lần · từ lần 4 cần duyệt thủ công"; null before the first request. */
export function requestCountLine(attemptNo: number, autoApproveLimit: number): string | null {
  if (!(attemptNo > 0)) return null;
  const manual =
    attemptNo >= autoApproveLimit ? ` · từ lần ${autoApproveLimit + 1} cần duyệt thủ công` : '';
  return `Đã yêu cầu ${attemptNo} lần${manual}`;
}

export function requestSentence(access: QuizAccess, retake: boolean): string {
  const opening = retake
    ? 'Bạn có thể yêu cầu một lượt làm mới cho bài kiểm tra này. Khi được duyệt, bạn có 1 ngày để bắt đầu'
    : 'Bài kiểm tra này cần bạn yêu cầu mở lượt làm. Khi được duyệt, bạn có 1 ngày để bắt đầu';
  const duration = access.durationMin
    ? `, và ${access.durationMin} phút để hoàn thành kể từ lúc bắt đầu.`
    : '; thời gian làm bài không giới hạn.';
  return `${opening}${duration} ${access.autoApproveLimit} lượt đầu được duyệt tự động, sau đó cần quản trị viên tổ chức cấp quyền.`;
}

/** The request body: a note of only blanks is left out. */
export function requestBody(lectureId: string, note: string): { lectureId: string; note?: string } {
  const trimmed = note.trim();
  return trimmed ? { lectureId, note: trimmed } : { lectureId };
}
