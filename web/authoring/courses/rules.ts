// Words, numbers and checks the course screens share; kept free of React so they are tested alone.
import { toCalendarDate } from '../../core/dates';

export type CourseStatus = 'draft' | 'published';

export const COURSE_STATUS_LABELS: Readonly<Record<CourseStatus, string>> = {
  draft: 'Nháp',
  published: 'Đã xuất bản',
};

export const COURSE_STATUS_TONES: Readonly<Record<CourseStatus, 'warning' | 'success'>> = {
  draft: 'warning',
  published: 'success',
};

export const COURSE_STATUS_TIPS: Readonly<Record<CourseStatus, string>> = {
  draft: 'Học viên chưa thấy khoá học này. Bấm "Xuất bản" để mở cho học viên.',
  published: 'Học viên đã thấy khoá học này.',
};

export const DRAFT_ONLY_DELETE = 'Chỉ khoá học ở trạng thái Nháp mới xoá được.';

export const NAME_MAX = 255;
export const DESCRIPTION_MAX = 2000;
/** Covers above this many bytes are refused before anything is sent. */
export const COVER_MAX_BYTES = 5 * 1024 * 1024;
export const COVER_ACCEPT = 'image/png,image/jpeg,image/webp';
export const COVER_TOO_BIG = 'Ảnh bìa tối đa 5 MB.';

const twoDigits = (position: number) => String(position).padStart(2, '0');

/** "CHƯƠNG 01" for the chapter at index 0. */
export const chapterNumber = (index: number) => `CHƯƠNG ${twoDigits(index + 1)}`;

/** "Bài 01" for the lecture at index 0 of its chapter. */
export const lectureNumber = (index: number) => `Bài ${twoDigits(index + 1)}`;

/** 3605 → "1h 5s": whole seconds, zero parts left out, "0s" for nothing (or nonsense). */
export function durationText(seconds: number | null | undefined): string {
  const total = Number.isFinite(seconds) ? Math.max(0, Math.round(seconds as number)) : 0;
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const rest = total % 60;
  const parts = [
    hours ? `${hours}h` : '',
    minutes ? `${minutes}m` : '',
    rest ? `${rest}s` : '',
  ].filter(Boolean);
  return parts.length ? parts.join(' ') : '0s';
}

export interface DetailErrors {
  name?: string;
  description?: string;
}

/** The create and edit dialogs' checks; the blank-name message names the record. */
export function validateDetails(
  values: { name: string; description: string },
  blankMessage = 'Vui lòng nhập tên khoá học',
): DetailErrors {
  const errors: DetailErrors = {};
  const name = values.name.trim();
  if (name === '') errors.name = blankMessage;
  else if (name.length > NAME_MAX) errors.name = `Tối đa ${NAME_MAX} ký tự`;
  if (values.description.trim().length > DESCRIPTION_MAX) {
    errors.description = `Tối đa ${DESCRIPTION_MAX} ký tự`;
  }
  return errors;
}

/** The create call's body: empty parts are left out rather than sent blank. */
export function createCourseBody(values: {
  name: string;
  description: string;
  cover: string;
  tagIds: readonly string[];
}) {
  const description = values.description.trim();
  return {
    name: values.name.trim(),
    ...(description ? { description } : {}),
    ...(values.cover ? { thumbnailUrl: values.cover } : {}),
    ...(values.tagIds.length ? { tagIds: [...values.tagIds] } : {}),
  };
}

/** Same ids in any order is no change. */
export function tagsChanged(before: readonly string[], after: readonly string[]): boolean {
  if (before.length !== after.length) return true;
  const known = new Set(before);
  return after.some((id) => !known.has(id));
}

/** An empty form value and an absent URL both mean "no cover". */
export function coverChanged(formValue: string, current: string | null | undefined): boolean {
  return (formValue || null) !== (current ?? null);
}

export interface HolderEntry {
  studentId: string;
  termEnd?: string | null;
}

export const HOLDERS_LIMIT = 100;

/**
 * Learners who would lose the course if it were unpublished now: distinct students whose term
 * has no end or ends today or later. `more` is set when the page limit was reached, since
 * there may be others beyond it.
 */
export function countHolders(
  entries: readonly HolderEntry[],
  today: string = toCalendarDate(new Date()),
): { count: number; more: boolean } {
  const students = new Set<string>();
  for (const entry of entries) {
    if (!entry.termEnd || entry.termEnd >= today) students.add(entry.studentId);
  }
  return { count: students.size, more: entries.length >= HOLDERS_LIMIT };
}

export const holdersTitle = ({ count, more }: { count: number; more: boolean }) =>
  `${count}${more ? '+' : ''} học viên sẽ không vào học được`;

/** A patched course keeps the tags it had when the answer leaves them out. */
export function withKnownTags<T extends object>(
  next: T & { tagIds?: string[] | null },
  previous: readonly string[] | undefined,
): Omit<T, 'tagIds'> & { tagIds: string[] } {
  return { ...next, tagIds: next.tagIds ?? [...(previous ?? [])] };
}

/** Why a chosen cover file is refused before upload, or null when it may go. */
export function coverRefusal(file: { size: number }): string | null {
  return file.size > COVER_MAX_BYTES ? COVER_TOO_BIG : null;
}
