import { compactDuration } from './format';
import type { CatalogItem, CurriculumItem, ItemKind, LectureItem } from './types';

/** The facts of an item that its name and meta are made of, whatever record it came from. */
export interface ItemFacts {
  kind: ItemKind;
  title?: string | null;
  quizTitle?: string | null;
  mediaTitle?: string | null;
  mediaFileName?: string | null;
  durationSec?: number | null;
  pages?: number | null;
  questionCount?: number | null;
  durationMin?: number | null;
}

export const KIND_LABEL: Record<ItemKind, string> = {
  video: 'Video',
  document: 'Slide PDF',
  quiz: 'Bài kiểm tra',
};

export function lectureItemFacts(item: LectureItem): ItemFacts {
  return {
    kind: item.itemType,
    title: item.title,
    quizTitle: item.quizTitle,
    mediaTitle: item.mediaTitle,
    mediaFileName: item.mediaFileName,
    durationSec: item.mediaDurationSec,
    pages: item.mediaPages,
  };
}

export function curriculumItemFacts(item: CurriculumItem): ItemFacts {
  return {
    kind: item.itemType,
    title: item.title,
    durationSec: item.durationSec,
    pages: item.pages,
    questionCount: item.questionCount,
    durationMin: item.durationMin,
  };
}

export function catalogItemFacts(item: CatalogItem): ItemFacts {
  return {
    kind: item.itemType === 'test' ? 'quiz' : item.itemType,
    title: item.title,
    durationSec: item.media?.durationSec,
    pages: item.media?.pages,
    questionCount: item.exam?.questionCount,
    durationMin: item.exam?.durationMin,
  };
}

const filled = (value: string | null | undefined): value is string => Boolean(value);

export function itemName(item: ItemFacts): string {
  if (filled(item.title)) return item.title;
  if (item.kind === 'quiz') return filled(item.quizTitle) ? item.quizTitle : KIND_LABEL.quiz;
  if (filled(item.mediaTitle)) return item.mediaTitle;
  if (filled(item.mediaFileName)) return item.mediaFileName;
  return KIND_LABEL[item.kind] ?? 'Nội dung';
}

export function itemMeta(item: ItemFacts): string | null {
  if (item.kind === 'video' && (item.durationSec ?? 0) > 0)
    return compactDuration(item.durationSec);
  if (item.kind === 'document' && (item.pages ?? 0) > 0) return `${item.pages} trang`;
  if (item.kind === 'quiz' && (item.questionCount ?? 0) > 0) {
    return (item.durationMin ?? 0) > 0
      ? `${item.questionCount} câu · ${item.durationMin} phút`
      : `${item.questionCount} câu`;
  }
  return null;
}

export function itemSubtitle(item: ItemFacts, meta: string | null = itemMeta(item)): string {
  const label = KIND_LABEL[item.kind] ?? '';
  if (itemName(item) === label) return meta ?? '';
  return meta ? `${label} · ${meta}` : label;
}
