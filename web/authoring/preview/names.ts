import type { LectureItem } from '../../core/contract/courses';
import { ITEM_KIND_LABELS } from '../lectures/rules';

const firstText = (...values: (string | null | undefined)[]) =>
  values.find((value) => typeof value === 'string' && value.trim() !== '') ?? null;

/**
 * The preview's item list shows what will actually be played or opened, so it names media by
 * the file rather than by the title an author gave it for the lecture.
 */
export function previewListName(item: LectureItem): string {
  if (item.itemType === 'quiz') return firstText(item.quizTitle) ?? ITEM_KIND_LABELS.quiz;
  return firstText(item.mediaFileName) ?? ITEM_KIND_LABELS[item.itemType];
}
