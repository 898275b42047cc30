import { formatCountdown } from '../take/timer';

export interface RelatedItem {
  contentType: 'course' | 'chapter' | 'lecture';
  contentId: string;
  title: string;
  courseName: string;
  chapterName: string | null;
}

export interface TagGroup {
  tagId: string;
  tagName: string;
  color: string | null;
  correctCount: number;
  totalCount: number;
  scorePercent: number;
  items: RelatedItem[];
}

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
