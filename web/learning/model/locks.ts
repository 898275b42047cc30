import type { LockReason, LockRequirement } from './types';

export const NO_GRANT_TEXT = 'Bạn chưa được cấp quyền học bài giảng này.';

const score = (value: number | null | undefined) => (Number(value) || 0).toFixed(1);

/** What the learner must do about one requirement of the item called `title`. */
export function requirementSentence(requirement: LockRequirement | null, title: string): string {
  switch (requirement?.kind) {
    case 'watch':
      return `Xem “${title}” đến ${requirement.target}% (đang ${requirement.current}%)`;
    case 'open':
      return `Mở “${title}”`;
    case 'last_page':
      return `Đọc “${title}” đến trang cuối`;
    case 'pass':
      return requirement.score === null || requirement.score === undefined
        ? `Đạt ${score(requirement.minScore)} điểm “${title}”`
        : `Đạt ${score(requirement.minScore)} điểm “${title}” (hiện ${score(requirement.score)})`;
    case 'attempts':
      return `“${title}” đã hết lượt, chờ giảng viên duyệt`;
    default:
      return `Hoàn thành “${title}”`;
  }
}

/** Why a lecture or an item is closed. */
export function lockText(reason: LockReason | null | undefined): string {
  if (reason?.kind === 'previous_lecture') return `Hoàn thành “${reason.lectureTitle}” trước`;
  if (reason?.kind === 'item') return requirementSentence(reason.requirement, reason.itemTitle);
  return NO_GRANT_TEXT;
}

export type ChipTone = 'met' | 'fail' | 'todo';

export interface RequirementChip {
  text: string;
  tone: ChipTone;
}

export function requirementChip(requirement: LockRequirement): RequirementChip {
  const { met } = requirement;
  const hasScore =
    requirement.kind === 'pass' && requirement.score !== null && requirement.score !== undefined;
  const tone: ChipTone = met
    ? 'met'
    : requirement.kind === 'attempts' || hasScore
      ? 'fail'
      : 'todo';
  return { text: chipText(requirement), tone };
}

function chipText(r: LockRequirement): string {
  switch (r.kind) {
    case 'watch':
      return r.met ? `Đã xem ${r.target}%` : `Xem ${r.target}% · đang ${r.current}%`;
    case 'open':
      return r.met ? 'Đã mở tài liệu' : 'Mở tài liệu';
    case 'last_page':
      return r.met ? 'Đã đọc hết' : 'Đọc đến trang cuối';
    case 'pass':
      if (r.met) return `Đạt ${score(r.minScore)} · ${score(r.score)}`;
      return r.score === null || r.score === undefined
        ? `Đạt ${score(r.minScore)} điểm`
        : `Chưa đạt ${score(r.minScore)} · ${score(r.score)}`;
    case 'attempts':
      return r.met ? `Lượt ${r.used}/${r.allowed}` : `Hết lượt ${r.used}/${r.allowed}`;
    case 'teacher':
      return 'Giảng viên đánh dấu xong';
  }
}
