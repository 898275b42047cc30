import type { z } from 'zod/mini';
import type { relatedItem, tagGroup } from '../../core/contract/exams';
import { formatCountdown } from '../take/timer';

export type RelatedItem = z.infer<typeof relatedItem>;
export type TagGroup = z.infer<typeof tagGroup>;

export const CONTENT_TYPE_LABELS: Readonly<Record<RelatedItem['contentType'], string>> = {
  course: 'Khoá học',
  chapter: 'Chương',
  lecture: 'Bài giảng',
};

/** Where an item lies; nothing for a course. */
export function itemPlace(item: RelatedItem): string | null {
  if (item.contentType === 'course') return null;
  if (item.contentType === 'lecture' && item.chapterName) {
    return `${item.courseName} · ${item.chapterName}`;
  }
  return item.courseName;
}

/** Weak tags (below half right) carry the danger badge. */
export const isWeakTag = (group: Pick<TagGroup, 'scorePercent'>) => group.scorePercent < 50;

/** Time from start to submission like the exam countdown, or "—" when it cannot be told. */
export function timeTaken(
  startedAt: string | null | undefined,
  submittedAt: string | null | undefined,
): string {
  if (!startedAt || !submittedAt) return '—';
  const start = Date.parse(startedAt);
  const end = Date.parse(submittedAt);
  if (Number.isNaN(start) || Number.isNaN(end) || end < start) return '—';
  return formatCountdown((end - start) / 1000);
}
